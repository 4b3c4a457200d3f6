/*
 * Maps each shutdown action to and from its stored name, and decides what the settings key should
 * be rewritten to.
 */
#include "shutdown_action.h"

namespace nuvra {

const char* storedActionName(ShutdownAction action) {
    switch (action) {
    case ShutdownAction::PowerOff:
        return "poweroff";
    case ShutdownAction::Reboot:
        return "reboot";
    case ShutdownAction::Suspend:
        return "suspend";
    case ShutdownAction::Hibernate:
        return "hibernate";
    case ShutdownAction::Logout:
        return "logout";
    case ShutdownAction::Lock:
        return "lock";
    }
    // Reached only by a value outside the enumerators, which is named poweroff.
    return "poweroff";
}

std::optional<ShutdownAction> parseStoredAction(std::string_view stored) {
    for (ShutdownAction action : AllActions)
        if (stored == storedActionName(action))
            return action;
    return std::nullopt;
}

std::optional<std::string> actionSettingToWrite(const std::optional<std::string>& stored,
                                                ShutdownAction action) {
    if (!stored)
        return std::nullopt;
    const std::string name = storedActionName(action);
    // An unreadable stored text is left alone while the action is PowerOff, the one taken for it;
    // any other action overwrites it.
    if (*stored == name || (!parseStoredAction(*stored) && action == ShutdownAction::PowerOff))
        return std::nullopt;
    return name;
}

} // namespace nuvra
