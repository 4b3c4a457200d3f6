/*
 * Works out how long a paced timer should sleep from its pace and a wall-clock reading, aiming
 * boundary waits at the reading's next second or minute.
 */
#include "timer_schedule.h"

#include "time_text.h"

namespace nuvra {

namespace {

std::int64_t msToNextSecond(const LocalDateTime& t) {
    return 1000 - t.millisecond;
}

std::int64_t msToNextMinute(const LocalDateTime& t) {
    // At 12:00:58.250 this gives 1000 + 750 = 1750 ms, which lands on 12:01:00.000.
    return (59 - t.second) * 1000LL + msToNextSecond(t);
}

} // namespace

std::optional<std::int64_t> msUntilNextRun(TimerPace pace, int intervalMs,
                                           const PaceInputs& inputs) {
    switch (pace) {
    case TimerPace::Interval:
        return intervalMs;
    case TimerPace::ClockSecond:
        if (inputs.unseen || inputs.dialTurnsItself)
            return std::nullopt;
        return msToNextSecond(inputs.now);
    case TimerPace::ShutdownWatch:
        if (armedMinuteHasCome(inputs.now, inputs.watchedMinute))
            return intervalMs;
        return inputs.unseen ? msToNextMinute(inputs.now) : msToNextSecond(inputs.now);
    case TimerPace::Due:
        if (!inputs.dueInMs)
            return std::nullopt;
        // A due time already past gives 0, so the timer runs at once.
        return *inputs.dueInMs < 0 ? 0 : *inputs.dueInMs;
    }
    return intervalMs;
}

} // namespace nuvra
