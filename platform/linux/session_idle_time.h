#pragma once

// How long the user of this session has been idle, asked at each call of whatever the session
// offers, in this order:
// 1. on an X11 session, the X server's MIT-SCREEN-SAVER count (x_screensaver_idle_time.h);
//    never on a Wayland session, where the X server is XWayland, blind to the input given to
//    native Wayland windows;
// 2. GNOME's compositor, org.gnome.Mutter.IdleMonitor, on the session bus;
// 3. KDE's screen locker, org.freedesktop.ScreenSaver (desktop_idle_monitors.h).
// The first that answers is taken. Where none does, PlatformError says what each one that was
// tried answered. Nothing is kept between calls: the session may change under a running clock
// (a compositor restarted, the screen locker started late).

#include "platform/services/idle_time.h"

#include <QDBusConnection>

namespace nuvra {

class SessionIdleTime final : public IdleTime {
public:
    // The desktops' monitors are asked on `sessionBus`.
    explicit SessionIdleTime(QDBusConnection sessionBus) : m_bus(std::move(sessionBus)) {}

    std::chrono::milliseconds idleFor() override;

private:
    QDBusConnection m_bus;
};

} // namespace nuvra
