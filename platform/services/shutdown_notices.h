#pragma once

#include "core/shutdown_warnings.h"
#include "platform/toolkit/handler.h"

#include <string>

namespace nuvra {

// The desktop's notices about an armed switch-off (or restart, suspend, hibernate): the warnings
// before it, each with a way to disarm, a way to put it off by ten minutes, and a way back to the
// window. A binding runs the responses as window handlers. A
// desktop that cannot show notices is reported once by the binding; the program goes on
// without them.
class ShutdownNotices {
public:
    virtual ~ShutdownNotices() = default;

    // The handlers the user's answers run: "Disattiva", "Rimanda di 10 minuti", and a click on
    // the notice.
    virtual void setResponses(Handler disarm, Handler snooze, Handler show) = 0;
    // Armed for `action`, as `caption` (the window's) announces it.
    virtual void armed(const std::string& caption, ShutdownAction action) = 0;
    // Shows the warning in place of any shown before.
    virtual void warn(const ShutdownWarning& warning) = 0;
    // Takes back a warning still shown, whose time no longer holds.
    virtual void withdrawWarning() = 0;
    // Disarmed by any road: nothing about the switch-off stays on the desktop.
    virtual void disarmed() = 0;
};

} // namespace nuvra
