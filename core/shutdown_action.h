#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// What the armed minute brings. Switching off, restarting and logging out close the active
// window first and keep asking until the session ends; suspending, hibernating and locking the
// screen leave the windows as they are and ask once, the user coming back to the same session.
enum class ShutdownAction { PowerOff, Reboot, Suspend, Hibernate, Logout, Lock };

// In the order they are offered.
inline constexpr ShutdownAction AllActions[] = {ShutdownAction::PowerOff, ShutdownAction::Reboot,
                                                ShutdownAction::Suspend,  ShutdownAction::Hibernate,
                                                ShutdownAction::Logout,   ShutdownAction::Lock};

inline bool isSleep(ShutdownAction action) {
    return action == ShutdownAction::Suspend || action == ShutdownAction::Hibernate;
}

// Whether the action ends the session: the closing keys come first, and the request is made
// again and again until it is taken. The others are asked for once, and again only if refused.
inline bool endsSession(ShutdownAction action) {
    return action == ShutdownAction::PowerOff || action == ShutdownAction::Reboot ||
           action == ShutdownAction::Logout;
}

// The name the chosen action is stored under: "poweroff", "reboot", "suspend", "hibernate",
// "logout" or "lock".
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
