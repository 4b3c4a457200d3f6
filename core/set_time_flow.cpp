#include "set_time_flow.h"

namespace nuvra {

SetTimeStep setTimeStep(const std::string& offered, const std::string& answer) {
    if (answer.empty() || answer == offered)
        return {};
    if (const auto time = parseTimeOfDay(answer))
        return {SetTimeStep::Action::Set, *time, {}};
    return {SetTimeStep::Action::Warn, {}, invalidTimeWarning(answer)};
}

std::string invalidTimeWarning(const std::string& answer) {
    return InvalidTimeWarning + answer;
}

std::string refusedTimeWarning(const std::string& reason) {
    return RefusedTimeWarning + reason;
}

} // namespace nuvra
