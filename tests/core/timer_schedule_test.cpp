/*
 * Checks msUntilNextRun, which gives the milliseconds a timer waits before its next run, or
 * nothing to stop it, from its pace, its interval and the moment's state. ClockSecond wakes on the
 * next whole second unless minimised or the dial turns itself; ShutdownWatch polls at its interval
 * in the watched minute and otherwise waits for the next second, or the next minute when
 * minimised; Due follows its owner's deadline.
 */
#include "core/time_text.h"
#include "core/timer_schedule.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(TimerSchedule, PacedTimersWakeAtTheBoundariesWhereTheirHandlersSeeSomethingNew) {
    struct Case {
        const char* what;
        TimerPace pace;
        LocalDateTime now;
        bool minimised;
        const char* watched;
        std::optional<std::int64_t> expected;
        bool dialTurnsItself = false;
    };
    const LocalDateTime midSecond{2026, 12, 12, 21, 47, 5, 370};
    const LocalDateTime onSecond{2026, 12, 12, 21, 47, 5, 0};
    const LocalDateTime lastMs{2026, 12, 12, 21, 47, 59, 999};
    // From 21:47:05.370 the next second is 630 ms away and the next minute 54 630 ms; exactly on a
    // second the wait is a full 1000, never 0.
    const Case cases[] = {
        {"clock, mid-second", TimerPace::ClockSecond, midSecond, false, "", 630},
        {"clock, on the boundary", TimerPace::ClockSecond, onSecond, false, "", 1000},
        {"clock, last millisecond", TimerPace::ClockSecond, lastMs, false, "", 1},
        {"clock, minimised", TimerPace::ClockSecond, midSecond, true, "", std::nullopt},
        {"clock, the dial turns itself", TimerPace::ClockSecond, midSecond, false, "", std::nullopt,
         true},
        {"watch, other minute", TimerPace::ShutdownWatch, midSecond, false, "22:00", 630},
        {"watch, other minute, dial turning", TimerPace::ShutdownWatch, midSecond, false, "22:00",
         630, true},
        {"watch, other minute, minimised", TimerPace::ShutdownWatch, midSecond, true, "22:00",
         54'630},
        {"watch, minimised, last ms", TimerPace::ShutdownWatch, lastMs, true, "22:00", 1},
        {"watch, matching minute", TimerPace::ShutdownWatch, midSecond, false, "21:47", 20},
        {"watch, matching, minimised", TimerPace::ShutdownWatch, midSecond, true, "21:47", 20},
        {"watch, empty text", TimerPace::ShutdownWatch, midSecond, true, "", 54'630},
        {"watch, seconds never match", TimerPace::ShutdownWatch, midSecond, false, "21:47:05", 630},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The interval shows only in the matching minute, where the watch returns its 20; the
        // clock's 100 never appears in a result.
        const int interval = c.pace == TimerPace::ClockSecond ? 100 : 20;
        // The braces give now, minimised, the watched minute, the due time and whether the dial
        // turns itself, in that order.
        EXPECT_EQ(msUntilNextRun(c.pace, interval,
                                 {c.now, c.minimised, clockShutdownMinute(c.watched), std::nullopt,
                                  c.dialTurnsItself}),
                  c.expected);
    }
    // A timer due when its owner says: never before, a moment already past at once, and not at
    // all while nothing is due, minimised or not.
    const std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> due[] = {
        {1500, 1500}, {-40, 0}, {std::nullopt, std::nullopt}};
    for (const auto& [in, out] : due)
        for (const bool minimised : {false, true})
            EXPECT_EQ(msUntilNextRun(TimerPace::Due, 0, {midSecond, minimised, std::nullopt, in}),
                      out);
}

} // namespace
} // namespace nuvra
