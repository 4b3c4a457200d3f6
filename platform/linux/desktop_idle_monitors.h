#pragma once

// The desktops' own counts of the user's idle time, asked on the session bus. Each call blocks
// for at most IdleAnswerLimit without running the event loop (no handler can run in the
// middle of it), and throws PlatformError, with the bus's error, when no answer comes.
//
// - GNOME: the compositor's org.gnome.Mutter.IdleMonitor at /org/gnome/Mutter/IdleMonitor/Core,
//   GetIdletime() -> t, in milliseconds; on Wayland and on X11 alike.
// - KDE: the screen locker's org.freedesktop.ScreenSaver at /ScreenSaver,
//   GetSessionIdleTime() -> u, in milliseconds too: kscreenlocker answers it with
//   KIdleTime::idleTime(), which KIdleTime documents in milliseconds. Later kscreenlocker
//   versions refuse the call on Wayland (org.freedesktop.DBus.Error.NotSupported).

#include <QDBusConnection>

#include <chrono>

namespace nuvra {

inline constexpr std::chrono::milliseconds IdleAnswerLimit{2000};

std::chrono::milliseconds mutterIdleTime(const QDBusConnection& bus);
std::chrono::milliseconds kdeSessionIdleTime(const QDBusConnection& bus);

} // namespace nuvra
