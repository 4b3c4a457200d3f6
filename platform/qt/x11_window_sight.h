#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
struct xcb_connection_t;

namespace nuvra::qt {

// What the X server says of whether a top-level window can be seen: whether it and the frame a
// window manager put it in are mapped (window managers unmap one or the other for the other
// workspaces), whether other windows cover all of it, and whether the screen saver is on (a
// blank screen, or a locker that uses it). Read from the events Qt's own connection receives,
// so that knowing it costs no wake-up of its own.
//
// A compositing window manager draws every window off screen, and the server then never says
// one is covered; the window is taken to be seen.
class X11WindowSight final : public QAbstractNativeEventFilter {
public:
    // Nothing where the display is not an X server. Makes the window's native window, unmapped,
    // so that its events are chosen before it first shows.
    static std::unique_ptr<X11WindowSight> watch(QWidget& window, std::function<void()> changed);
    ~X11WindowSight() override;
    X11WindowSight(const X11WindowSight&) = delete;
    X11WindowSight& operator=(const X11WindowSight&) = delete;

    bool inSight() const { return m_mapped && m_frameMapped && !m_covered && !m_screenSaverOn; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    X11WindowSight(xcb_connection_t* connection, std::uint32_t window,
                   std::function<void()> changed);
    void watchScreenSaver();
    void watchFrame(std::uint32_t parent);
    // Where the map state of the window or its frame is kept; none for any other window.
    bool* mappedFlagOf(std::uint32_t window);
    void update(bool& fact, bool value);

    xcb_connection_t* m_connection;
    std::uint32_t m_window;
    std::function<void()> m_changed;
    std::uint8_t m_screenSaverEvent = 0; // the extension's event number, 0 without it
    std::uint32_t m_root;
    std::uint32_t m_frame = 0; // the window manager's window holding it, under the root
    // Shown as soon as it is asked to; only an unmap says otherwise.
    bool m_mapped = true;
    bool m_frameMapped = true;
    bool m_covered = false;
    bool m_screenSaverOn = false;
};

} // namespace nuvra::qt
