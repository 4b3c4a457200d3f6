// nuvra-hands: turns the clock's hands while the clock itself sleeps. The clock starts it with
// the dial's setup on the command line and a socket as descriptor 3; it draws the hands as each
// second of the wall clock begins, while the clock says its window can be seen, and ends when
// the socket closes. A program of its own, rather than a thread of the clock, because waking
// a small process costs a fraction of waking a large one.

#include "core/hands_setup.h"
#include "hands_messages.h"
#include "hands_painter.h"
#include "platform/linux/system_clock.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nuvra::x11 {
namespace {

constexpr int OrdersSocket = 3;

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

PixelRect toPixelRect(const HandsRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

class Turning {
public:
    Turning(xcb_connection_t* connection, const HandsSetup& setup)
        : m_connection(connection), m_painter(connection, setup) {
        m_timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_timer < 0)
            throw Failure(systemError("cannot make the timer"));
        // All of the dial at first: the clock's own drawing stops where this one starts.
        m_repaint = {0, 0, setup.innerLeft * 2 + setup.innerWidth,
                     setup.innerTop * 2 + setup.innerHeight};
    }

    // Until the clock closes the socket.
    void run() {
        bool secondBegan = true;
        for (;;) {
            if (m_seen && (secondBegan || m_redraw)) {
                if (const auto moved = m_painter.turnTo(m_clock.now())) {
                    m_painter.paint(*moved);
                    tellIfUnderHoles(*moved);
                }
            }
            m_redraw = false;
            for (const PixelRect& area : m_exposed)
                m_painter.paint(area);
            m_exposed.clear();
            if (!m_repaint.empty()) {
                m_painter.paint(m_repaint);
                m_repaint = {};
            }
            xcb_flush(m_connection);
            aimTimer(m_seen);
            if (!sleep(secondBegan))
                return;
        }
    }

private:
    void aimTimer(bool on) {
        if (on == m_timerOn)
            return;
        itimerspec spec{};
        if (on) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            // Each second of the wall clock as it begins; a setting of the clock cancels it.
            spec.it_value = {now.tv_sec + 1, 0};
            spec.it_interval = {1, 0};
        }
        if (timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) !=
            0)
            throw Failure(systemError("cannot set the timer"));
        m_timerOn = on;
    }

    // Waits for a second, an order or the server; false once the clock has closed the socket.
    bool sleep(bool& secondBegan) {
        pollfd waits[] = {{OrdersSocket, POLLIN, 0},
                          {m_timer, POLLIN, 0},
                          {xcb_get_file_descriptor(m_connection), POLLIN, 0}};
        while (poll(waits, 3, -1) < 0)
            if (errno != EINTR)
                throw Failure(systemError("cannot wait for the next second"));
        if (waits[2].revents)
            readServer();
        secondBegan = false;
        if (waits[1].revents & POLLIN) {
            std::uint64_t count = 0;
            if (read(m_timer, &count, sizeof count) < 0 && errno == ECANCELED)
                m_timerOn = false; // the clock was set: aimed again from the new time
            secondBegan = true;
        }
        if (waits[0].revents)
            return readOrders();
        return true;
    }

    bool readOrders() {
        HandsMessage packet;
        for (;;) {
            const ssize_t size = recv(OrdersSocket, &packet, sizeof packet, MSG_DONTWAIT);
            if (size == 0)
                return false;
            if (size < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    return true;
                throw Failure(systemError("cannot read the clock's orders"));
            }
            const auto message = readHandsMessage(&packet, size);
            if (!message)
                throw Failure("the clock sent an order that is not one");
            take(*message);
        }
    }

    void take(const HandsMessage& m) {
        switch (m.say) {
        case HandsSay::Seen:
            m_redraw = !m_seen;
            m_seen = true;
            break;
        case HandsSay::Unseen:
            m_seen = false;
            break;
        case HandsSay::Repaint:
            for (std::size_t i = 0; i < m.count; ++i)
                m_exposed.push_back(toPixelRect(m.rects[i]));
            break;
        case HandsSay::Holes:
            m_holes.assign(m.rects, m.rects + m.count);
            break;
        case HandsSay::ZoneChanged:
            tzset();
            m_redraw = true;
            break;
        case HandsSay::MovedUnderHoles:
            throw Failure("the clock sent an order that is not one");
        }
    }

    void tellIfUnderHoles(const PixelRect& moved) {
        for (const HandsRect& hole : m_holes)
            if (toPixelRect(hole).overlaps(moved)) {
                HandsMessage m;
                m.say = HandsSay::MovedUnderHoles;
                m.count = 1;
                m.rects[0] = {static_cast<std::int16_t>(moved.left),
                              static_cast<std::int16_t>(moved.top),
                              static_cast<std::int16_t>(moved.right - moved.left),
                              static_cast<std::int16_t>(moved.bottom - moved.top)};
                // A clock too busy to read it misses a repaint under a control, nothing more.
                send(OrdersSocket, &m, m.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                return;
            }
    }

    void readServer() {
        // Nothing was asked for but errors, which the server sends when a request fails.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const bool error = event->response_type == 0;
            const int code = error ? reinterpret_cast<xcb_generic_error_t*>(event)->error_code : 0;
            std::free(event);
            if (error)
                throw Failure("the X server refused to draw the hands (X error " +
                              std::to_string(code) + ")");
        }
        if (xcb_connection_has_error(m_connection))
            throw Failure("the connection to the X server was lost");
    }

    xcb_connection_t* m_connection;
    SystemClock m_clock;
    HandsPainter m_painter;
    int m_timer = -1;
    bool m_timerOn = false;
    bool m_seen = true;
    bool m_redraw = false;
    std::vector<PixelRect> m_exposed;
    PixelRect m_repaint;
    std::vector<HandsRect> m_holes;
};

int turn(int argc, char** argv) {
    // Ends with the clock, however the clock ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const std::optional<HandsSetup> setup = parseHandsArguments(arguments);
    if (!setup)
        throw Failure("started without the dial's setup; it is started by nuvra");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw Failure("cannot connect to the X server");
    }
    try {
        Turning(connection, *setup).run();
    } catch (...) {
        xcb_disconnect(connection);
        throw;
    }
    xcb_disconnect(connection);
    return 0;
}

} // namespace
} // namespace nuvra::x11

int main(int argc, char** argv) {
    try {
        return nuvra::x11::turn(argc, argv);
    } catch (const std::exception& e) {
        const std::string line = std::string("nuvra-hands: ") + e.what() + "\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
        return 1;
    }
}
