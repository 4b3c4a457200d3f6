/*
 * Asks the X11 screen saver count, then Mutter's and then KDE's idle monitors on the session bus,
 * and returns the first answer. It gathers each failure's text for a single final error.
 */
#include "session_idle_time.h"

#include "desktop_idle_monitors.h"
#include "platform/services/platform_error.h"
#include "session_kind.h"
#include "x_screensaver_idle_time.h"

#include <cstdlib>
#include <string>

namespace nuvra {

std::chrono::milliseconds SessionIdleTime::idleFor() {
    std::string failures;
    const auto failed = [&](const PlatformError& error) {
        // Separates failures with "; " from the second one on.
        failures += failures.empty() ? "" : "; ";
        failures += error.what();
    };
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY, or any Wayland session, skips X11. That reason is assigned, not
    // appended, because it is always the first failure.
    if (!display || !*display) {
        failures = "no X11 display to ask ($DISPLAY is not set)";
    } else if (waylandSession()) {
        failures = std::string("the X11 display ") + display +
                   " is not asked on a Wayland session: it is XWayland's, which sees only the "
                   "input given to X11 windows";
    } else {
        try {
            return xScreenSaverIdleTime(display);
        } catch (const PlatformError& error) {
            failed(error);
        }
    }
    try {
        return mutterIdleTime(m_bus);
    } catch (const PlatformError& error) {
        failed(error);
    }
    try {
        return kdeSessionIdleTime(m_bus);
    } catch (const PlatformError& error) {
        failed(error);
    }
    throw PlatformError("cannot tell how long the user has been idle, nothing in this session "
                        "answered: " +
                        failures);
}

} // namespace nuvra
