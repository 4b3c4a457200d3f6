// MIT-SCREEN-SAVER's idle time; what it counts is in x_screensaver_idle_time.h. This file
// includes Xlib and so must never include Qt.

#include "x_screensaver_idle_time.h"

#include "platform/services/platform_error.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <memory>

namespace nuvra {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct InfoFree {
    void operator()(XScreenSaverInfo* info) const { XFree(info); }
};

} // namespace

std::chrono::milliseconds xScreenSaverIdleTime(const std::string& displayName) {
    const std::string failed = "cannot read the idle time of the X11 display " + displayName + ": ";
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
    if (!display)
        throw PlatformError(failed + "the display cannot be opened");
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display.get(), &eventBase, &errorBase))
        throw PlatformError(failed + "the X server has no MIT-SCREEN-SAVER extension");
    const std::unique_ptr<XScreenSaverInfo, InfoFree> info(XScreenSaverAllocInfo());
    if (!info)
        throw PlatformError(failed + "out of memory");
    if (!XScreenSaverQueryInfo(display.get(), DefaultRootWindow(display.get()), info.get()))
        throw PlatformError(failed + "the X server did not answer the screen saver query");
    // `idle` is in milliseconds, the server's time since the last input on any device.
    return std::chrono::milliseconds(info->idle);
}

} // namespace nuvra
