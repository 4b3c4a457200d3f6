/*
 * Draws a dial's hands on a thread of its own, over a second X connection. Qt's thread calls the
 * setters, which write into the shared Orders under m_lock and then bump an eventfd. The thread,
 * in turn(), copies the orders under the lock, works out which lines differ from the last frame,
 * has the canvas put back the background over only the dirty parts and redraw the lines there,
 * then sleeps in poll() on the eventfd, a wall-clock timerfd and the server socket. The destructor
 * sets stop, wakes the thread and joins it before it closes the descriptors and the connection.
 */
#include "x11_hand_turner.h"

#include "core/line_diff.h"
#include "platform/services/platform_error.h"
#include "x_render_canvas.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nuvra::qt {

namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

std::unique_ptr<X11HandTurner> X11HandTurner::connect(std::uint32_t window, std::uint32_t parent,
                                                      const Clock& clock, Listener listener,
                                                      std::string& whyNot) {
    // xcb_connect hands back a connection object even when it fails, so the failed one still has
    // to be disconnected.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        const char* display = std::getenv("DISPLAY");
        whyNot = std::string("cannot open a second connection to the X server (DISPLAY ") +
                 (display ? display : "unset") + ")";
        return nullptr;
    }
    // Qt may have been sent to another display than DISPLAY names: the window is only known to
    // be the same one if the server puts it under the same parent.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    // A failed query gives a null reply, which counts as not the same window.
    const bool sameWindow = tree && tree->parent == parent;
    std::free(tree);
    if (!sameWindow) {
        xcb_disconnect(c);
        whyNot = "the display DISPLAY names is not the one the window is on";
        return nullptr;
    }
    // The constructor disconnects before it throws, so all that is left to do here is keep the
    // message.
    try {
        return std::unique_ptr<X11HandTurner>(
            new X11HandTurner(c, window, clock, std::move(listener)));
    } catch (const PlatformError& e) {
        whyNot = e.what();
        return nullptr;
    }
}

X11HandTurner::X11HandTurner(xcb_connection_t* connection, std::uint32_t window, const Clock& clock,
                             Listener listener)
    : m_connection(connection), m_window(window), m_clock(clock), m_listener(std::move(listener)) {
    // Both are non-blocking, so wake() never blocks and sleep() reads them without stalling. The
    // eventfd adds up its writes and one read takes the count back to zero, so several wakes
    // between two rounds cost one pass.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    // A throwing constructor runs no destructor, so whichever descriptor was made, and the
    // connection, are released here.
    if (m_wake < 0 || m_timer < 0) {
        const std::string why = systemError("cannot make the hands' timer");
        if (m_wake >= 0)
            close(m_wake);
        if (m_timer >= 0)
            close(m_timer);
        xcb_disconnect(m_connection);
        throw PlatformError(why);
    }
}

// The order matters: stop is set under the lock and the thread is woken from poll() and joined
// before the descriptors it polls and the connection it draws on are closed.
X11HandTurner::~X11HandTurner() {
    {
        const std::lock_guard guard(m_lock);
        m_orders.stop = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    close(m_wake);
    close(m_timer);
    xcb_disconnect(m_connection);
}

void X11HandTurner::begin() {
    // The thread holds `this`; the destructor joins it before any member goes.
    m_thread = std::thread([this] { run(); });
}

void X11HandTurner::wake() {
    const std::uint64_t one = 1;
    // Only fails when the count would overflow, and then the thread is already woken.
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
}

void X11HandTurner::setFace(KeptFace face) {
    {
        const std::lock_guard guard(m_lock);
        m_orders.face = std::move(face);
        m_orders.faceChanged = true;
    }
    wake();
}

void X11HandTurner::setBackground(const QImage& image, qreal ratio) {
    {
        const std::lock_guard guard(m_lock);
        m_orders.background = image;
        m_orders.ratio = ratio;
        m_orders.backgroundChanged = true;
    }
    wake();
}

void X11HandTurner::setHoles(const QRegion& holes) {
    const std::lock_guard guard(m_lock);
    // Read at the next frame; nothing to draw now.
    m_orders.holes = holes;
}

void X11HandTurner::setSeen(bool seen) {
    {
        const std::lock_guard guard(m_lock);
        // An unchanged state neither wakes nor orders anything. Becoming seen asks for the hands
        // at once, since none were drawn while unseen; becoming unseen drops any pending redraw.
        if (m_orders.seen == seen)
            return;
        m_orders.seen = seen;
        m_orders.redraw = seen;
    }
    wake();
}

void X11HandTurner::repaint(const QRegion& region) {
    {
        const std::lock_guard guard(m_lock);
        // Exposed regions pile up until the thread takes them all in one round.
        m_orders.exposed += region;
    }
    wake();
}

void X11HandTurner::clockChanged() {
    {
        const std::lock_guard guard(m_lock);
        m_orders.redraw = true;
    }
    wake();
}

std::vector<KeptLine> X11HandTurner::shownLines() const {
    const std::lock_guard guard(m_lock);
    return m_shown;
}

unsigned X11HandTurner::framesDrawn() const {
    const std::lock_guard guard(m_lock);
    return m_frames;
}

int X11HandTurner::serverSocket() const {
    return xcb_get_file_descriptor(m_connection);
}

// Any exception ends the thread for good: the listener is told on this thread and the loop does
// not restart.
void X11HandTurner::run() {
    try {
        turn();
    } catch (const std::exception& e) {
        m_listener.stopped(e.what());
    }
}

// face, ratio, holes and shown last across rounds; secondBegan starts true so that the first round
// draws the hands.
void X11HandTurner::turn() {
    XRenderCanvas canvas(m_connection, m_window);
    KeptFace face;
    qreal ratio = 1;
    QRegion holes;
    std::vector<KeptLine> shown;
    bool secondBegan = true;
    for (;;) {
        // Null unless a new background arrived this round, so the canvas is given each image once.
        QImage background;
        QRegion dirty;
        bool seen = false;
        bool redraw = secondBegan;
        {
            const std::lock_guard guard(m_lock);
            Orders& o = m_orders;
            if (o.stop)
                return;
            if (o.faceChanged) {
                face = o.face;
                o.faceChanged = false;
                redraw = true;
            }
            if (o.backgroundChanged) {
                background = o.background;
                ratio = o.ratio;
                o.backgroundChanged = false;
            }
            // Holes and seen are read every round, while exposed and redraw are taken and cleared,
            // so each request is served once.
            holes = o.holes;
            seen = o.seen;
            dirty = o.exposed;
            o.exposed = {};
            redraw = redraw || o.redraw;
            o.redraw = false;
        }
        if (!background.isNull()) {
            canvas.setBackground(background);
            // The whole of the image's device-independent rectangle becomes dirty, so all of it is
            // drawn again.
            dirty += QRect(QPoint(), background.deviceIndependentSize().toSize());
        }

        QRegion moved;
        if (seen && face && redraw) {
            std::vector<KeptLine> frame = face(m_clock.now());
            // The callback gets the indices where the two frames differ. When the counts differ an
            // index can lie past the end of one of them, hence the bounds checks. Both the old and
            // the new place of a line are dirtied, so the old hand is wiped and the new one drawn.
            forEachChangedLine(
                shown.size(), frame.size(), [&](std::size_t i) { return shown[i] == frame[i]; },
                [&](std::size_t i) {
                    if (i < shown.size())
                        moved += dirtyRect(shown[i]);
                    if (i < frame.size())
                        moved += dirtyRect(frame[i]);
                });
            shown = std::move(frame);
            const std::lock_guard guard(m_lock);
            // A copy for shownLines() on Qt's thread; the thread keeps its own `shown` so that
            // drawing needs no lock.
            m_shown = shown;
        }
        dirty += moved;

        // Nothing is drawn until the canvas has a background. dirty is in box pixels and ratio
        // scales it to device pixels.
        if (!dirty.isEmpty() && !canvas.backgroundSize().isEmpty()) {
            canvas.restore(toDevicePixels(dirty, ratio));
            // Each line crossing the dirty area is drawn again, not only the moved ones, because
            // restoring the background wiped them too: an exposure over an unmoved hour hand still
            // redraws it.
            for (const KeptLine& l : shown)
                if (dirty.intersects(dirtyRect(l)))
                    canvas.drawLine(QLineF(l.line.p1() * ratio, l.line.p2() * ratio), l.color,
                                    l.width * ratio);
            canvas.flush();
            const std::lock_guard guard(m_lock);
            ++m_frames;
        }
        // Only lines that moved are reported to Qt, and only where they cross the holes.
        if (const QRegion underHoles = moved & holes; !underHoles.isEmpty())
            m_listener.linesChangedUnder(underHoles);

        // The timer runs only while the dial is seen and has a face; otherwise only Qt's thread or
        // the server wakes this one.
        aimTimer(seen && face);
        secondBegan = sleep();
    }
}

void X11HandTurner::aimTimer(bool on) {
    if (on == m_timerOn)
        return;
    // A zeroed spec disarms the timer.
    itimerspec spec{};
    if (on) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Each second of the wall clock as it begins; a setting of the clock cancels it.
        spec.it_value = {now.tv_sec + 1, 0};
        spec.it_interval = {1, 0};
    }
    // With TFD_TIMER_CANCEL_ON_SET, a setting of the realtime clock makes the next read fail with
    // ECANCELED.
    if (timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0)
        throw PlatformError(systemError("cannot set the hands' timer"));
    m_timerOn = on;
}

bool X11HandTurner::sleep() {
    pollfd waits[] = {{m_wake, POLLIN, 0},
                      {m_timer, POLLIN, 0},
                      {xcb_get_file_descriptor(m_connection), POLLIN, 0}};
    // A timeout of -1 waits with no limit; an interrupted wait is simply retried.
    while (poll(waits, 3, -1) < 0)
        if (errno != EINTR)
            throw PlatformError(systemError("cannot wait for the next second"));
    // Any event on the socket, hangup and error included, goes to readServer(), which throws when
    // the connection is broken.
    if (waits[2].revents)
        readServer();
    std::uint64_t count = 0;
    // Reading drains the eventfd; the orders it announced are picked up at the top of the next
    // round anyway.
    if (waits[0].revents & POLLIN) [[maybe_unused]]
        const ssize_t woken = read(m_wake, &count, sizeof count);
    // No second began: the next round draws only what the orders or exposures ask for.
    if (!(waits[1].revents & POLLIN))
        return false;
    // ECANCELED marks the timer as off, so aimTimer() aims it again from the new time on the next
    // round, and returning true redraws the hands at once.
    if (read(m_timer, &count, sizeof count) < 0 && errno == ECANCELED)
        m_timerOn = false; // the clock was set: aimed again from the new time
    return true;
}

void X11HandTurner::readServer() {
    // Nothing was asked for but errors, which the server sends when a request fails.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // A response_type of zero marks an error; the code is read before the event is freed, and
        // the exception ends the thread through run().
        const bool error = event->response_type == 0;
        const int code = error ? reinterpret_cast<xcb_generic_error_t*>(event)->error_code : 0;
        std::free(event);
        if (error)
            throw PlatformError("the X server refused to draw the hands (X error " +
                                std::to_string(code) + ")");
    }
    if (xcb_connection_has_error(m_connection))
        throw PlatformError("the second connection to the X server was lost");
}

} // namespace nuvra::qt
