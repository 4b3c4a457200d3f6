// The real program's clock stepped around a shutdown armed for 22:00, through libfaketime reading
// the clock's offset from a file: the sequence starts when the clock shows the minute, and not
// before. A step made this way is not a clock set the kernel knows of, so the program sees it at
// its next look at the clock; the window is shown, as after a restore from the task bar, so
// that it looks every second. (A real set is seen at once; tests/window has those cases.)

#include "armed_start.h"
#include "end_to_end_session.h"
#include "focus_window.h"
#include "window_manager_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using ClockSteps = EndToEndTest;

struct Step {
    long long atMs;    // on the real clock, from when the unstepped clock would show 22:00
    const char* shows; // the time of day the clock shows from then on, on 2030-01-01
};

TEST_F(ClockSteps, TheSequenceStartsWhenTheMinuteIsShownAndNotBefore) {
    if (const auto why = whyNoFakeClock())
        GTEST_SKIP() << *why;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // When the first power-off request may come, on the same scale as the steps: from the
        // step into the minute, plus the look at the clock within a second, the 500 ms of the
        // first stage and some slack; none means not while the test watches.
        std::optional<long long> startFromMs;
        long long watchUntilMs;
    };
    const Case cases[] = {
        {"stepped forward over the minute", {{-2000, "22:01:00"}}, std::nullopt, 6000},
        {"stepped forward into the minute", {{-2000, "22:00:30"}}, -2000, 2000},
        {"stepped back an hour, then to just before the minute",
         {{-2000, "20:59:58"}, {3000, "21:59:58"}},
         5000,
         9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        QTemporaryDir clockDir;
        const QString clockFile = clockDir.filePath(QStringLiteral("offset"));
        StandIn logind({"--login1", "answer"});
        ASSERT_TRUE(logind.failure().empty()) << logind.failure();
        FocusWindow elsewhere;
        ASSERT_TRUE(elsewhere.failure().empty()) << elsewhere.failure();

        ArmedProgram armed;
        armed.leadMs = 8000;
        Launch launch;
        launch.clockOffsetFile = clockFile;
        ASSERT_NO_FATAL_FAILURE(launchArmed(armed, home, launch));
        const long long minute = armed.minuteStartMs();
        ASSERT_LT(realtimeMs(), minute + c.steps.front().atMs) << "arming took too long";
        ASSERT_TRUE(setWindowManagerState(armed.window->id(), ShownState::Iconic));
        ASSERT_TRUE(setWindowManagerState(armed.window->id(), ShownState::Normal));
        elsewhere.takeFocus();

        for (const Step& step : c.steps) {
            sleepUntil(minute + step.atMs);
            ASSERT_TRUE(powerOffs(logind).empty())
                << "the sequence started before the clock was stepped to " << step.shows;
            ASSERT_TRUE(showOnClock(clockFile, QStringLiteral("2030-01-01 ") + step.shows));
        }
        const auto calls = waitForPowerOffs(logind, 1, minute + c.watchUntilMs);
        if (!c.startFromMs) {
            EXPECT_TRUE(calls.empty())
                << "the sequence started " << calls.front().realtimeMs - minute
                << " ms after the unstepped 22:00";
            EXPECT_EQ(elsewhere.count("Tab"), 0) << "keys were typed";
        } else {
            ASSERT_FALSE(calls.empty()) << "the sequence did not start\n" << armed.nuvra->outputs();
            const long long at = calls.front().realtimeMs - minute;
            EXPECT_GE(at, *c.startFromMs) << "started before the minute was shown";
            EXPECT_LE(at, *c.startFromMs + 2000) << "started too long after the minute was shown";
        }
        armed.nuvra->terminate();
        ASSERT_TRUE(armed.nuvra->waitForExit(10s));
        EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
    }
}

} // namespace
} // namespace nuvra::test
