#pragma once

#include "shutdown_action.h"

#include <string>

namespace nuvra {

// What the clock shows of its switch-off: the caption's state and the action it brings.
struct ClockState {
    bool armed = false;
    std::string shutdownTime; // HH:MM while armed, empty otherwise
    ShutdownAction action = ShutdownAction::PowerOff;
    bool daily = false; // the armed time comes again every day
    bool operator==(const ClockState&) const = default;
};

} // namespace nuvra
