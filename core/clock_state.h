#pragma once

#include "italian_texts.h"
#include "shutdown_action.h"

#include <string>

namespace nuvra {

// What the clock shows of its switch-off: the caption's state and the action it brings.
struct ClockState {
    bool armed = false;
    std::string shutdownTime; // HH:MM while armed, empty otherwise
    ShutdownAction action = ShutdownAction::PowerOff;
    bool daily = false; // the armed time comes again every day
    // Armed for the end of a program instead of a time: its process number (0: none) and its
    // name, as it can be shown, where the way the state came knows it.
    int programPid = 0;
    std::string programName = {};
    // Armed for this many minutes without key or pointer input (0: none).
    int idleMinutes = 0;
    bool operator==(const ClockState&) const = default;
};

// What the caption says of the state: what --status prints.
inline std::string stateCaption(const ClockState& state) {
    if (!state.armed)
        return text::NothingArmed;
    if (state.programPid)
        return text::awaitingProgramCaption(state.programName, state.programPid, state.action);
    if (state.idleMinutes)
        return text::awaitingIdleCaption(state.idleMinutes, state.action);
    return text::armedCaption(state.shutdownTime, state.action, state.daily);
}

} // namespace nuvra
