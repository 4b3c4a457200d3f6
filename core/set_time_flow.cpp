/*
 * Turns the set-time answer into a step: nothing, a parsed time to set, or a warning naming the
 * answer.
 */
#include "set_time_flow.h"

#include "italian_texts.h"

namespace nuvra {

SetTimeStep setTimeStep(const std::string& offered, const std::string& answer) {
    if (answer.empty() || answer == offered)
        return {};
    if (const auto time = parseTimeOfDay(answer))
        return {SetTimeStep::Action::Set, *time, {}};
    return {SetTimeStep::Action::Warn, {}, text::invalidTime(answer)};
}

} // namespace nuvra
