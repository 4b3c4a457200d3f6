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
    }
    return "poweroff";
}

std::optional<ShutdownAction> parseStoredAction(std::string_view stored) {
    for (ShutdownAction action : AllActions)
        if (stored == storedActionName(action))
            return action;
    return std::nullopt;
}

} // namespace nuvra
