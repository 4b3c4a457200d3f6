#include "set_time_flow.h"

namespace nuvra {

bool answerNeedsSetting(const std::string& offered, const std::string& answer) {
    return !answer.empty() && answer != offered;
}

std::string invalidTimeWarning(const std::string& answer) {
    return InvalidTimeWarning + answer;
}

std::string refusedTimeWarning(const std::string& reason) {
    return RefusedTimeWarning + reason;
}

} // namespace nuvra
