#pragma once

#include "time_text.h"

#include <string>

namespace nuvra {

// What the set-time command does with the input box's answer.
struct SetTimeStep {
    enum class Action {
        Nothing, // Cancel, an emptied field, or the offered time unchanged
        Warn,    // not a time: the warning names the answer as typed
        Set,     // set the clock's time of day to `time`
    };
    Action action = Action::Nothing;
    TimeOfDay time;
    std::string warning;
};

// The answer goes to the system clock unless it is empty or exactly the offered time (OK
// without editing); texts are compared as they stand, so "9:05:00" where "09:05:00" was offered
// is a change. What goes is read as a time of day (see parseTimeOfDay), once, here.
SetTimeStep setTimeStep(const std::string& offered, const std::string& answer);

} // namespace nuvra
