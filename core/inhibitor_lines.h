#pragma once

#include "shutdown_action.h"

#include <string>
#include <vector>

namespace nuvra {

// A lock some program holds on the system's power state, as logind lists it.
struct Inhibitor {
    std::string what; // colon-separated: "shutdown", "sleep", "idle", "handle-power-key", ...
    std::string who;
    std::string why;
    std::string mode; // "block" or "delay"
};

// Whether `lock` blocks `action`: a lock in "block" mode whose What names "shutdown" (switching
// off, restarting) or "sleep" (suspending, hibernating). A delay only postpones the action.
bool blocks(const Inhibitor& lock, ShutdownAction action);

// The lines a warning's body gains for the locks that block `action`: those in "block" mode
// whose What names "shutdown" (switching off, restarting) or "sleep" (suspending, hibernating).
// A delay only postpones the action, so it is not named. The first three are named, the others
// counted in one more line. Each owner and reason is shown as outside text: one line, cut.
std::vector<std::string> inhibitorLines(const std::vector<Inhibitor>& inhibitors,
                                        ShutdownAction action);

} // namespace nuvra
