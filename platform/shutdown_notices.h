#pragma once

#include "core/shutdown_warnings.h"
#include "handler.h"

#include <string>

namespace nuvra {

// The desktop's notices about an armed switch-off: the warnings before it, each with a way to
// disarm and a way back to the window. A binding runs the responses as window handlers. A
// desktop that cannot show notices is reported once by the binding; the program goes on
// without them.
class ShutdownNotices {
public:
    virtual ~ShutdownNotices() = default;

    // The handlers the user's answers run: "Disattiva", and a click on the notice.
    virtual void setResponses(Handler disarm, Handler show) = 0;
    // Armed for `shutdownTime`, the text the window's caption announces.
    virtual void armed(const std::string& shutdownTime) = 0;
    // Shows the warning in place of any shown before.
    virtual void warn(const ShutdownWarning& warning) = 0;
    // Takes back a warning still shown, whose time no longer holds.
    virtual void withdrawWarning() = 0;
    // Disarmed by any road: nothing about the switch-off stays on the desktop.
    virtual void disarmed() = 0;
};

} // namespace nuvra
