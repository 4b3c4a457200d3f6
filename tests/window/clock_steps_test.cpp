// The wall clock stepped, or a sleep and a resume, around a shutdown armed for 22:00, in
// virtual time. The sequence starts when the clock shows the minute, at the first moment it
// does, and never at any other time: a minute skipped by a step or slept through is not caught
// up (a laptop woken the next morning must not switch off at once), and a minute stepped or
// woken into starts it at once.
//
// A sleep is the wall clock moving on while the timers' clock stands still; on Linux the
// program hears of the resume as of a clock set (a timerfd cancelled on set), which the fake
// toolkit passes on the same way.

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

constexpr LocalDateTime HalfAMinuteBefore{2026, 12, 12, 21, 59, 30, 0};

struct ClockStep {
    const char* name;
    std::int64_t afterMs;    // since arming, in the timers' time
    LocalDateTime wallClock; // what the wall clock shows from then on
};

struct Case {
    ClockStep step;
    std::int64_t thenMs; // how long the program runs on after the step
    // The wall clock at the first start of the sequence, if it starts.
    std::optional<LocalDateTime> startsAt;
};

std::string shown(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

TEST(ClockSteps, TheSequenceStartsWhenTheMinuteIsShownAndNeverOutsideIt) {
    const Case cases[] = {
        {{"stepped back an hour before the minute", 20'000, {2026, 12, 12, 20, 59, 50, 0}},
         61 * 60'000,
         LocalDateTime{2026, 12, 12, 22, 0, 0, 0}},
        {{"stepped back an hour a second before the minute, for half an hour",
          29'000,
          {2026, 12, 12, 21, 0, 0, 0}},
         30 * 60'000,
         std::nullopt},
        {{"stepped forward over the minute", 20'000, {2026, 12, 12, 22, 1, 0, 0}},
         10 * 60'000,
         std::nullopt},
        {{"stepped forward into the minute", 10'000, {2026, 12, 12, 22, 0, 40, 0}},
         60'000,
         LocalDateTime{2026, 12, 12, 22, 0, 40, 0}},
        {{"stepped back into the minute", 10'000, {2026, 12, 12, 22, 0, 59, 500}},
         60'000,
         LocalDateTime{2026, 12, 12, 22, 0, 59, 500}},
        {{"asleep over the minute, woken the next morning", 10'000, {2026, 12, 13, 7, 15, 0, 0}},
         10 * 60'000,
         std::nullopt},
        {{"asleep over the minute, woken just after it", 10'000, {2026, 12, 12, 22, 1, 0, 0}},
         10 * 60'000,
         std::nullopt},
        {{"asleep, woken inside the minute", 10'000, {2026, 12, 12, 22, 0, 20, 0}},
         60'000,
         LocalDateTime{2026, 12, 12, 22, 0, 20, 0}},
        {{"asleep, woken before the minute", 10'000, {2026, 12, 12, 21, 59, 55, 0}},
         60'000,
         LocalDateTime{2026, 12, 12, 22, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.name);
        fake::VirtualTime time(HalfAMinuteBefore);
        fake::FakeToolkit toolkit{time};
        fake::FakeServices services{time};
        ClockWindow clockWindow(toolkit, services.services());
        toolkit.run();

        // Every time the watcher starts the first stage, and the wall clock then.
        std::vector<LocalDateTime> starts;
        bool firstStageOn = false;
        toolkit.setObserver([&](const std::string& handler) {
            const bool on = clockWindow.closingStageTimer.enabled();
            if (handler == "shutdownWatcher" && on && !firstStageOn)
                starts.push_back(time.wallClock());
            firstStageOn = on;
        });
        clockWindow.shutdownTimeBox.setText("22:00");
        toolkit.click("armButton");

        toolkit.advance(c.step.afterMs);
        EXPECT_TRUE(starts.empty()) << "started at " << shown(starts.front());
        time.setWallClock(c.step.wallClock);
        toolkit.advance(c.thenMs);

        for (const LocalDateTime& at : starts) {
            EXPECT_EQ(at.hour, 22) << shown(at);
            EXPECT_EQ(at.minute, 0) << shown(at);
        }
        if (c.startsAt) {
            ASSERT_FALSE(starts.empty()) << "the sequence never started";
            EXPECT_EQ(shown(starts.front()), shown(*c.startsAt));
            EXPECT_FALSE(services.trace.empty());
        } else {
            EXPECT_TRUE(starts.empty()) << "started at " << shown(starts.front());
            for (const fake::TraceEntry& entry : services.trace)
                ADD_FAILURE() << "asked for " << entry.kind << " " << entry.text;
        }
    }
}

} // namespace
} // namespace nuvra::test
