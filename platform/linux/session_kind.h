#pragma once

#include <cstdlib>
#include <string_view>

namespace nuvra {

// Whether this is a Wayland session. There an X11 display, if any, is XWayland's: its keys
// reach only X11 windows, and it sees only the input given to them.
inline bool waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::string_view(type) == "wayland");
}

} // namespace nuvra
