#pragma once

// The X server's own count of the user's idle time: the MIT-SCREEN-SAVER extension's
// XScreenSaverQueryInfo (libXss), the time since the last input from any of the server's
// devices. It counts only what reaches that server: on a Wayland session, XWayland's count
// misses the input given to native Wayland windows. No Qt and no Xlib in this header, so that
// either side can include it without the other's macros.

#include <chrono>
#include <string>

namespace nuvra {

// Asks the X11 display `displayName` (as $DISPLAY names it) on a connection of its own, opened
// and closed for the call. Throws PlatformError when the display cannot be opened, has no
// MIT-SCREEN-SAVER extension or does not answer the query.
std::chrono::milliseconds xScreenSaverIdleTime(const std::string& displayName);

} // namespace nuvra
