#pragma once

// One clock per user session: the running clock offers itself to the other programs of the
// session, and another start of the program reaches it instead of opening a second window.

#include "core/shutdown_action.h"
#include "handler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nuvra {

// What the clock shows of its switch-off: the caption's state and the action it brings.
struct ClockState {
    bool armed = false;
    std::string shutdownTime; // HH:MM while armed, empty otherwise
    ShutdownAction action = ShutdownAction::PowerOff;
    bool operator==(const ClockState&) const = default;
};

// Arms for the box's text as if typed there, with `action` chosen first when given; returns the
// refusal, in Italian, or nothing once armed.
using ArmRequest = std::function<std::optional<std::string>(const std::string& time,
                                                            std::optional<ShutdownAction> action)>;

// The running clock as the session reaches it. A binding runs the requests as window handlers.
class ClockService {
public:
    virtual ~ClockService() = default;
    virtual void setRequests(ArmRequest arm, Handler disarm, Handler show) = 0;
    // The state as it now stands; the binding tells the session when it changes.
    virtual void publish(const ClockState& state) = 0;
};

// The clock already running in this session, from another start of the program. Each call
// throws PlatformError when the running clock cannot be reached or fails to answer.
class RunningClock {
public:
    virtual ~RunningClock() = default;
    virtual std::optional<std::string> arm(const std::string& time,
                                           std::optional<ShutdownAction> action) = 0;
    virtual void disarm() = 0;
    virtual void show() = 0;
    virtual ClockState state() = 0;
};

// Nothing when no clock runs in this session, or when the session offers no way to reach one.
std::unique_ptr<RunningClock> findRunningClock();

} // namespace nuvra
