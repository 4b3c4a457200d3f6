#pragma once

#include "program_choice.h"
#include "shutdown_action.h"

#include <optional>
#include <string>
#include <vector>

namespace nuvra {

// What the program was asked on its command line, read once here.
struct CommandLineRequest {
    enum class Action {
        Run, // the clock, or the running one raised
        Arm, // the clock armed for `armText`, `after` or `idleMinutes`, the running one or a fresh
             // one
        Cancel, // the running clock disarmed
        Status, // what the running clock is armed for
        Help,
        Version,
        Error,
    } action = Action::Run;
    bool simulate = false;
    // Started by the session at login (--autostart): the clock starts minimised, and one already
    // running is left as it is. Only with Action::Run.
    bool autostart = false;
    // For Action::Arm: the text the shutdown box receives, "HH:MM" or "+N", already accepted.
    std::string armText;
    // For Action::Arm, in place of `armText`: the program whose end brings the action (--after).
    std::optional<ProgramChoice> after;
    // For Action::Arm on inactivity (--idle), in place of `armText`: the minutes without key or
    // pointer input, 1 to 1439, after which the action comes.
    std::optional<int> idleMinutes;
    // For Action::Arm: the action this arming brings; nothing for the one in the menu.
    std::optional<ShutdownAction> shutdownAction;
    // For Action::Arm with --at: the time is kept and armed again every day.
    bool daily = false;
    std::string error; // for Action::Error, in Italian
};

CommandLineRequest parseArguments(const std::vector<std::string>& args);

} // namespace nuvra
