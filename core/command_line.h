#pragma once

#include "shutdown_action.h"

#include <optional>
#include <string>
#include <vector>

namespace nuvra {

// What the program was asked on its command line, read once here.
struct CommandLineRequest {
    enum class Action {
        Run,    // the clock, or the running one raised
        Arm,    // the clock armed for `armText` or `idleMinutes`, the running one or a fresh one
        Cancel, // the running clock disarmed
        Status, // what the running clock is armed for
        Help,
        Version,
        Error,
    } action = Action::Run;
    bool simulate = false;
    // For Action::Arm: the text the shutdown box receives, "HH:MM" or "+N", already accepted;
    // empty for an arming on inactivity.
    std::string armText;
    // For Action::Arm on inactivity (--idle): the minutes without key or pointer input, 1 to
    // 1439, after which the action comes; nothing for an arming at a time.
    std::optional<int> idleMinutes;
    // For Action::Arm: the action this arming brings; nothing for the one in the menu.
    std::optional<ShutdownAction> shutdownAction;
    std::string error; // for Action::Error, in Italian
};

CommandLineRequest parseArguments(const std::vector<std::string>& args);

} // namespace nuvra
