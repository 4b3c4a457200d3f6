#pragma once

#include "core/inhibitor_lines.h"
#include "core/shutdown_action.h"
#include "platform_error.h"

#include <vector>

namespace nuvra {

// Switches the computer off, each platform its own way. Throws PlatformError when the request
// cannot be made at all; a request that goes out and is refused later is reported by the
// binding, and the caller simply asks again at its next tick.
//
// The other actions are each binding's to give; until a binding does, they cannot be made, and
// nothing offers them.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    virtual void requestPowerOff() = 0;
    // As requestPowerOff, restarting the computer instead.
    virtual void requestReboot() {
        throw PlatformError("cannot ask to restart the computer: not available on this platform");
    }
    // Ends the user's session, the desktop's programs asked to close first where the desktop
    // offers that; as requestPowerOff otherwise.
    virtual void requestLogout() {
        throw PlatformError("cannot ask to log out: not available on this platform");
    }
    // Locks the screen: true when the system took the request, false when it refused it, which
    // the binding reports. Throws PlatformError when the request cannot be made at all.
    virtual bool requestLock() {
        throw PlatformError("cannot ask to lock the screen: not available on this platform");
    }
    // Suspends or hibernates (`action` is one of them): true when the system took the request,
    // false when it refused it, which the binding reports, once for a run of refusals. Throws
    // PlatformError when the request cannot be made at all.
    virtual bool requestSleep(ShutdownAction action) {
        throw PlatformError(std::string("cannot ask to ") +
                            (action == ShutdownAction::Hibernate ? "hibernate" : "suspend") +
                            " the computer: not available on this platform");
    }
    // Whether hibernating can be asked for now; asked each time the choice is offered.
    virtual bool canHibernate() { return false; }
    // The locks programs hold on the power state now. Throws PlatformError when they cannot be
    // listed.
    virtual std::vector<Inhibitor> inhibitors() { return {}; }
};

} // namespace nuvra
