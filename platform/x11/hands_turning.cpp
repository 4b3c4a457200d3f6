/*
 * Runs the hands' program: a Turning owns the painter and a realtime timer, and each pass of run
 * turns the hands, paints exposed rectangles and the first whole-dial repaint, flushes, then waits
 * in poll on the orders socket, the timer and the X connection. Orders change visibility, redraw,
 * exposed areas and holes, which the next pass acts on. When moved hands cross a hole, one message
 * goes back to the clock. The timer is armed only while the window can be seen. A failing system
 * call, a malformed order or an X error throws, which ends turnHands.
 */
#include "hands_turning.h"

#include "hands_messages.h"
#include "hands_painter.h"
#include "platform/services/platform_error.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nuvra::x11 {
namespace {

using Failure = PlatformError;

// Reads errno, so it must be called right after the call that failed, before anything else can
// change it.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

PixelRect toPixelRect(const HandsRect& r) {
    // The int16 fields promote to int before adding, so x 30000 with width 10000 gives right 40000
    // without wrapping.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

class Turning {
public:
    Turning(xcb_connection_t* connection, const HandsSetup& setup, const Clock& clock, int orders)
        : m_connection(connection), m_clock(clock), m_orders(orders), m_painter(connection, setup) {
        m_timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_timer < 0)
            throw Failure(systemError("cannot make the timer"));
        // All of the dial at first: the clock's own drawing stops where this one starts.
        m_repaint = {0, 0, setup.innerLeft * 2 + setup.innerWidth,
                     setup.innerTop * 2 + setup.innerHeight};
    }
    ~Turning() { close(m_timer); }
    Turning(const Turning&) = delete;
    Turning& operator=(const Turning&) = delete;

    // Until the clock closes the socket.
    void run() {
        // True at first, so the first pass turns the hands without waiting for the timer.
        bool secondBegan = true;
        for (;;) {
            // Hands move only while seen, on a new second or after an order asked for it.
            if (m_seen && (secondBegan || m_redraw)) {
                if (const auto moved = m_painter.turnTo(m_clock.now())) {
                    m_painter.paint(*moved);
                    tellIfUnderHoles(*moved);
                }
            }
            // Cleared even when unseen; a later Seen sets it again, as it always comes from unseen
            // then.
            m_redraw = false;
            // Exposed areas are painted after turning, so they show the current hands, and they
            // are painted whether or not the window can be seen.
            for (const PixelRect& area : m_exposed)
                m_painter.paint(area);
            m_exposed.clear();
            // m_repaint is set only in the constructor, so this runs on the first pass alone.
            if (!m_repaint.empty()) {
                m_painter.paint(m_repaint);
                m_repaint = {};
            }
            // Flushed before sleeping, or the drawing could wait in the buffer while poll blocks.
            xcb_flush(m_connection);
            aimTimer(m_seen);
            if (!sleep(secondBegan))
                return;
        }
    }

private:
    void aimTimer(bool on) {
        // Nothing is asked of the kernel unless the state changes.
        if (on == m_timerOn)
            return;
        itimerspec spec{};
        if (on) {
            // Now 12.7 s gives a first expiry at 13.0 s, then one each second.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            // Each second of the wall clock as it begins; a setting of the clock cancels it.
            spec.it_value = {now.tv_sec + 1, 0};
            spec.it_interval = {1, 0};
        }
        // A zeroed spec, when off, disarms the timer.
        if (timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) !=
            0)
            throw Failure(systemError("cannot set the timer"));
        m_timerOn = on;
    }

    // Waits for a second, an order or the server; false once the clock has closed the socket.
    bool sleep(bool& secondBegan) {
        // The indexes below depend on this order: 0 orders, 1 timer, 2 X connection.
        pollfd waits[] = {{m_orders, POLLIN, 0},
                          {m_timer, POLLIN, 0},
                          {xcb_get_file_descriptor(m_connection), POLLIN, 0}};
        while (poll(waits, 3, -1) < 0)
            if (errno != EINTR)
                throw Failure(systemError("cannot wait for the next second"));
        // The server is read first, so an X error throws before any order is taken.
        if (waits[2].revents)
            readServer();
        secondBegan = false;
        if (waits[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // Missed expirations are not counted: however many seconds passed, the hands turn
            // once, to the current time.
            if (read(m_timer, &count, sizeof count) < 0 && errno == ECANCELED)
                m_timerOn = false; // the clock was set: aimed again from the new time
            secondBegan = true;
        }
        // Any event, a hang-up too, leads to reading, where a return of zero ends the program.
        if (waits[0].revents)
            return readOrders();
        return true;
    }

    bool readOrders() {
        HandsMessage packet;
        for (;;) {
            // Nonblocking, so every queued packet is taken before sleeping again.
            const ssize_t size = recv(m_orders, &packet, sizeof packet, MSG_DONTWAIT);
            if (size == 0)
                return false;
            if (size < 0) {
                // EAGAIN means the queue is empty: back to the loop.
                if (errno == EAGAIN || errno == EINTR)
                    return true;
                throw Failure(systemError("cannot read the clock's orders"));
            }
            const auto message = readHandsMessage(&packet, size);
            // A malformed packet stops the program instead of being skipped.
            if (!message)
                throw Failure("the clock sent an order that is not one");
            take(*message);
        }
    }

    void take(const HandsMessage& m) {
        switch (m.say) {
        case HandsSay::Seen:
            // A redraw only on the change from unseen to seen; a repeated Seen forces nothing.
            m_redraw = !m_seen;
            m_seen = true;
            break;
        case HandsSay::Unseen:
            // The timer is disarmed at the next aimTimer.
            m_seen = false;
            break;
        case HandsSay::Repaint:
            for (std::size_t i = 0; i < m.count; ++i)
                m_exposed.push_back(toPixelRect(m.rects[i]));
            break;
        case HandsSay::Holes:
            // The whole list is replaced; a count of 0 clears it.
            m_holes.assign(m.rects, m.rects + m.count);
            break;
        case HandsSay::ZoneChanged:
            // Makes the C library read the zone again for its local time; m_redraw turns the hands
            // at once, not at the next second.
            tzset();
            m_redraw = true;
            break;
        case HandsSay::MovedUnderHoles:
            // Only the hands' program sends this, so receiving it counts as a malformed order.
            throw Failure("the clock sent an order that is not one");
        }
    }

    void tellIfUnderHoles(const PixelRect& moved) {
        // At most one message per move, carrying the whole moved area, for the first hole it
        // crosses.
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
                send(m_orders, &m, m.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                return;
            }
    }

    void readServer() {
        // Nothing was asked for but errors, which the server sends when a request fails.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // A response_type of 0 marks an error.
            const bool error = event->response_type == 0;
            const int code = error ? reinterpret_cast<xcb_generic_error_t*>(event)->error_code : 0;
            // Freed before the throw, with the code copied out first.
            std::free(event);
            if (error)
                throw Failure("the X server refused to draw the hands (X error " +
                              std::to_string(code) + ")");
        }
        // A broken connection also makes xcb_poll_for_event return null, so it is checked after
        // the loop.
        if (xcb_connection_has_error(m_connection))
            throw Failure("the connection to the X server was lost");
    }

    xcb_connection_t* m_connection;
    const Clock& m_clock;
    // Used both ways: orders come in, MovedUnderHoles goes out.
    int m_orders;
    HandsPainter m_painter;
    int m_timer = -1;
    bool m_timerOn = false;
    // True at first, so the hands are drawn before any order arrives.
    bool m_seen = true;
    bool m_redraw = false;
    std::vector<PixelRect> m_exposed;
    PixelRect m_repaint;
    std::vector<HandsRect> m_holes;
};

} // namespace

void turnHands(xcb_connection_t* connection, const HandsSetup& setup, const Clock& clock,
               int orders) {
    // A temporary: its destructor closes the timer whether run returns or throws.
    Turning(connection, setup, clock, orders).run();
}

} // namespace nuvra::x11
