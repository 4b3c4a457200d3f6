#pragma once

#include "kept_line.h"
#include "platform/services/clock.h"

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace nuvra::qt {

// Turns a dial's hands on a thread of its own, with a connection of its own to the X server: it
// sleeps until each second of the wall clock begins, reads the clock, and has the server put back
// the background under the lines that moved and draw them anew. Qt's thread, its event loop and
// the program's handlers stay asleep between the user's own events.
//
// While it turns, the dial's window is the thread's alone to draw: the window's paint events
// come here as regions to repaint. The background and the face are set from Qt's thread.
class X11HandTurner {
public:
    // What the thread says to Qt's thread; called on the turner's thread.
    struct Listener {
        // The lines under `region` (box pixels) changed where the box's holes let Qt paint.
        std::function<void(const QRegion& region)> linesChangedUnder;
        // The turner stopped for `reason` and draws no more; it is to be destroyed.
        std::function<void(const std::string& reason)> stopped;
    };

    // Connects to the display Qt shows `window` on, or says why it cannot. `parent` is the
    // window's parent, which tells that the connection reached the same server. The thread
    // starts with begin(), once the background is set.
    static std::unique_ptr<X11HandTurner> connect(std::uint32_t window, std::uint32_t parent,
                                                  const Clock& clock, Listener listener,
                                                  std::string& whyNot);
    void begin();
    ~X11HandTurner();
    X11HandTurner(const X11HandTurner&) = delete;
    X11HandTurner& operator=(const X11HandTurner&) = delete;

    // Each of these wakes the thread, which takes the change before it next draws.
    void setFace(KeptFace face);
    // The background in device pixels, `ratio` to the box's pixels; all of it is repainted.
    void setBackground(const QImage& image, qreal ratio);
    void setHoles(const QRegion& holes); // where Qt paints the box instead, for the controls
    void setSeen(bool seen);             // nothing is drawn, and nothing wakes, while unseen
    void repaint(const QRegion& region); // exposed: the background and the lines there
    void clockChanged();                 // the time zone changed: the hands are redrawn now

    // The lines as last drawn, for Qt to paint under the holes or into an image.
    std::vector<KeptLine> shownLines() const;
    // For tests: how many times the thread has drawn (a second's hands, or an exposed part),
    // and its connection's socket.
    unsigned framesDrawn() const;
    int serverSocket() const;

private:
    X11HandTurner(xcb_connection_t* connection, std::uint32_t window, const Clock& clock,
                  Listener listener);
    void wake();
    void run();
    void turn();
    // Runs the timer at each second of the wall clock from the next one, or stops it.
    void aimTimer(bool on);
    // Sleeps until a second begins, Qt's thread has news, or the server says something; true
    // when a second began or the clock was set.
    bool sleep();
    void readServer();

    // What Qt's thread hands over; guarded by m_lock.
    struct Orders {
        KeptFace face;
        bool faceChanged = false;
        QImage background;
        qreal ratio = 1;
        bool backgroundChanged = false;
        QRegion holes;
        QRegion exposed;
        bool seen = true;
        bool redraw = true;
        bool stop = false;
    };

    xcb_connection_t* m_connection;
    std::uint32_t m_window;
    const Clock& m_clock;
    Listener m_listener;
    int m_wake = -1;  // an eventfd Qt's thread writes to
    int m_timer = -1; // a timerfd on the wall clock, cancelled when the clock is set
    bool m_timerOn = false;
    mutable std::mutex m_lock;
    Orders m_orders;
    std::vector<KeptLine> m_shown; // guarded by m_lock; written by the thread only
    unsigned m_frames = 0;         // guarded by m_lock
    std::thread m_thread;
};

} // namespace nuvra::qt
