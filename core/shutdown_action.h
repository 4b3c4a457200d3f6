#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// What the armed minute brings. Switching off and restarting close the active window first and
// keep asking until the machine goes down; suspending and hibernating leave the windows as they
// are and ask once, the machine coming back to a disarmed clock.
enum class ShutdownAction { PowerOff, Reboot, Suspend, Hibernate };

// In the order they are offered.
inline constexpr ShutdownAction AllActions[] = {ShutdownAction::PowerOff, ShutdownAction::Reboot,
                                                ShutdownAction::Suspend, ShutdownAction::Hibernate};

inline bool isSleep(ShutdownAction action) {
    return action == ShutdownAction::Suspend || action == ShutdownAction::Hibernate;
}

// The name the chosen action is stored under: "poweroff", "reboot", "suspend" or "hibernate".
// Users' files and registry values rely on these: never renamed.
const char* storedActionName(ShutdownAction action);
// The action a stored name means, or nothing for any other text, which the caller reports and
// takes as PowerOff.
std::optional<ShutdownAction> parseStoredAction(std::string_view stored);
// The text the close writes under the action's key, or nothing when the key is to be left
// exactly as it is: when it already holds that name, when it is absent or holds some other text
// and the action is still the PowerOff taken for it (the user's text is theirs to mend, and a
// file nobody changed stays as it was), or when the settings could not be read (`stored` is
// nothing: a blind write could lose what is there).
std::optional<std::string> actionSettingToWrite(const std::optional<std::string>& stored,
                                                ShutdownAction action);

} // namespace nuvra
