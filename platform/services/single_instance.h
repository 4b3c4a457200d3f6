#pragma once

// One clock per user session: the running clock offers itself to the other programs of the
// session, and another start of the program reaches it instead of opening a second window.

#include "core/clock_state.h"
#include "core/shutdown_action.h"
#include "platform/toolkit/handler.h"
#include "platform_error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nuvra {

// What an arming from another start is for, and so what its text says: a time of day or a
// countdown, as the box takes them; a time of day kept for every day; the program, its process
// number or its name, whose end brings the action; or the minutes without key or pointer input.
enum class ArmKind { Time, DailyTime, ProgramEnd, Idle };

// Arms for `what` of `kind` and `action` (a stored action's name, or empty for the one chosen
// in the menu), both as the caller sent them; returns the refusal, in Italian, or nothing once
// armed.
using ArmRequest = std::function<std::optional<std::string>(
    const std::string& what, const std::string& action, ArmKind kind)>;

// Whether this clock is the session's one.
enum class SessionClaim {
    Held,           // it holds the session's name: other starts reach it
    TakenByAnother, // another clock holds it: this start hands its request over and ends
    Unavailable,    // the session offers no name to hold (no session bus): it runs alone
};

// The running clock as the session reaches it. A binding runs the requests as window handlers
// and answers each caller when its handler has run: done, refused, or failed.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    virtual SessionClaim claim() const = 0;
    virtual void setRequests(ArmRequest arm, Handler disarm, Handler show) = 0;
    // The state as it now stands; the binding tells the session when it changes.
    virtual void publish(const ClockState& state) = 0;
    // The clock is closing: it leaves the session, and a request from now on gets an error.
    virtual void withdraw() = 0;
};

// The session's name is held by the real clock and, apart from it, by a simulated one, so that
// neither reaches the other.
enum class ClockKind { Real, Simulated };

// The clock already running in this session, from another start of the program. Each call
// throws PlatformError when the running clock cannot be reached or fails to answer; what() is
// for whoever started this one, in Italian, or the system's own words.
class RunningInstance {
public:
    virtual ~RunningInstance() = default;
    // `action` as a stored action's name, or empty: the running clock reads the request.
    virtual std::optional<std::string> arm(const std::string& what, const std::string& action,
                                           ArmKind kind) = 0;
    virtual void disarm() = 0;
    virtual void show() = 0;
    virtual ClockState state() = 0;
};

// The session offers no way to reach a clock (no session bus); what() is the system's reason.
class NoSessionError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

} // namespace nuvra
