/*
 * Checks when the real window's timer handlers run in virtual time: the clock timer at start-up
 * and then as each second begins, the shutdown watcher alongside it when shown and armed, at
 * minute starts when minimised, and every 20 ms inside the matching minute. The fixture starts the
 * window in SetUp and installs an observer that records each handler run with its elapsed virtual
 * time and wall clock. Tests clear the record to mark where counting starts, then filter runs by
 * handler name and compare elapsed times.
 */
#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using ::testing::ElementsAre;

// One handler run: its name, the virtual milliseconds elapsed since start and the wall clock at
// that moment.
struct HandlerRun {
    std::string handler;
    std::int64_t elapsedMs;
    LocalDateTime wall;
};

// The window started 370 ms into 21:47:05, recording every timer handler it runs and when.
class WakeSchedule : public WindowTest {
protected:
    // Starting 370 ms into a second puts the first second boundary 630 ms in.
    WakeSchedule() : WindowTest({2026, 12, 12, 21, 47, 5, 370}) {}

    void SetUp() override {
        start();
        toolkit.setObserver([this](const std::string& handler) {
            runs.push_back({handler, time.elapsedMs(), time.wallClock()});
        });
    }

    std::vector<HandlerRun> runsOf(const std::string& handler) const {
        std::vector<HandlerRun> out;
        for (const auto& r : runs)
            if (r.handler == handler)
                out.push_back(r);
        return out;
    }

    static std::vector<std::int64_t> elapsed(const std::vector<HandlerRun>& runs) {
        std::vector<std::int64_t> out;
        for (const auto& r : runs)
            out.push_back(r.elapsedMs);
        return out;
    }

    // Arms for `at`, then shows the window again, as a user who restores it would.
    void armShown(const std::string& at) {
        clockWindow->shutdownTimeBox.setText(at);
        toolkit.click("armButton");
        clockWindow->window.setWindowState(WindowState::Normal);
        // Clearing here keeps only runs from the next advance on, which begin with the ones the
        // restore brings on.
        runs.clear();
    }

    std::vector<HandlerRun> runs;
};

TEST_F(WakeSchedule, TheClockRunsAtStartUpThenAsEachSecondBeginsAndNeverBetween) {
    toolkit.advance(3000);
    const auto clock = runsOf("clockTimer");
    // 0 is the start-up run; 630 ms reaches 21:47:06.000, then one run each 1000 ms and none
    // between.
    EXPECT_THAT(elapsed(clock), ElementsAre(0, 630, 1630, 2630));
    for (std::size_t i = 1; i < clock.size(); ++i)
        EXPECT_EQ(clock[i].wall.millisecond, 0);
    EXPECT_EQ(picture().timesCleared(), 4);
    // 2630 ms after 21:47:05.370 is 21:47:08.000, the second drawn last.
    EXPECT_EQ(clockWindow->drawnTime()->second, 8);
    EXPECT_EQ(runs.size(), clock.size()) << "nothing else wakes while disarmed";
}

TEST_F(WakeSchedule, AClockSetEitherWayIsDrawnAtOnce) {
    toolkit.advance(1000);
    // The clock is set back to the morning and forward late at night; both are drawn on the next
    // advance without waiting for a boundary.
    for (const LocalDateTime set : {LocalDateTime{2026, 12, 12, 8, 15, 30, 400},
                                    LocalDateTime{2026, 12, 12, 23, 2, 41, 900}}) {
        SCOPED_TRACE(set.hour);
        runs.clear();
        time.setWallClock(set);
        toolkit.advance(0);
        EXPECT_EQ(clockWindow->drawnTime()->hour, set.hour);
        EXPECT_EQ(clockWindow->drawnTime()->second, set.second);
        // Advancing to the set time's next whole second, e.g. 600 ms from 08:15:30.400, brings the
        // second run.
        toolkit.advance(1000 - set.millisecond);
        EXPECT_EQ(clockWindow->drawnTime()->second, set.second + 1);
        EXPECT_EQ(runsOf("clockTimer").size(), 2u);
    }
}

TEST_F(WakeSchedule, ArmedAndShownTheWatcherWakesWithTheClockOnly) {
    armShown("22:00");
    toolkit.advance(3000);
    const auto clock = elapsed(runsOf("clockTimer"));
    const auto watch = elapsed(runsOf("shutdownWatcher"));
    // The restore runs both at once; after that they share each second's wake-up.
    EXPECT_THAT(watch, ::testing::ElementsAreArray(clock));
    // Four runs: 0, 630, 1630 and 2630.
    EXPECT_EQ(clock.size(), 4u);
}

TEST_F(WakeSchedule, WhileTheDialTurnsItselfNothingWakesTheWindowAndTheClockTakesOverAtOnceAfter) {
    toolkit.advance(0);
    const LocalDateTime now = time.wallClock();
    ASSERT_TRUE(picture().hands()) << "the window offers its dial's hands";
    EXPECT_EQ(handLines(now, *picture().hands()), picture().lines())
        << "the hands offered are the ones the clock timer draws";

    // While the dial turns itself nothing is paced, and even a set clock brings no clock-timer
    // run.
    toolkit.dialTurnsItself(true);
    runs.clear();
    toolkit.advance(5000);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "nothing is left to wake the window";
    time.setWallClock({2026, 12, 12, 8, 15, 30, 400});
    toolkit.advance(0);
    EXPECT_TRUE(runsOf("clockTimer").empty()) << "a set clock is the turning dial's to show";

    // Handing back to the clock draws 08:15:30.400 at once, and 600 ms later the next second.
    toolkit.dialTurnsItself(false);
    toolkit.advance(0);
    EXPECT_EQ(runsOf("clockTimer").size(), 1u);
    EXPECT_EQ(clockWindow->drawnTime()->hour, 8);
    toolkit.advance(600);
    EXPECT_EQ(runsOf("clockTimer").size(), 2u) << "and it goes on each second";
}

TEST_F(WakeSchedule, ATimeTypedWhileArmedIsComparedAtOnce) {
    armShown("22:00");
    toolkit.advance(200);
    // 21:47 is the current minute, so typing it while armed starts the closing stage at
    // advance(0), before the next second's wake.
    clockWindow->shutdownTimeBox.setText("21:47");
    toolkit.advance(0);
    EXPECT_TRUE(clockWindow->closingStageTimer.enabled());
}

TEST_F(WakeSchedule, InsideTheMatchingMinuteTheWatcherRunsEvery20Ms) {
    time.setWallClock({2026, 12, 12, 21, 59, 59, 990});
    armShown("22:00");
    toolkit.advance(10 + 100);
    const auto watch = runsOf("shutdownWatcher");
    // The restore at 21:59:59.990, then the minute seen as it begins, then every 20 ms.
    EXPECT_THAT(elapsed(watch), ElementsAre(0, 10, 30, 50, 70, 90, 110));
    ASSERT_GE(watch.size(), 2u);
    EXPECT_EQ(watch[1].wall.minute, 0);
    EXPECT_EQ(watch[1].wall.millisecond, 0);
}

TEST_F(WakeSchedule, MinimisedAndArmedOnlyTheMinuteBoundaryWakesUntilRestored) {
    clockWindow->shutdownTimeBox.setText("23:00");
    toolkit.click("armButton");
    ASSERT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    runs.clear();
    const int drawn = picture().timesCleared();
    // Three minutes from 21:47:05.370 cross 21:48, 21:49 and 21:50; only the watcher wakes, once
    // at each.
    toolkit.advance(3 * 60'000);
    EXPECT_EQ(picture().timesCleared(), drawn) << "nothing is drawn while minimised";
    EXPECT_TRUE(runsOf("clockTimer").empty());
    const auto watch = runsOf("shutdownWatcher");
    ASSERT_EQ(watch.size(), 3u);
    for (const auto& r : watch) {
        EXPECT_EQ(r.wall.second, 0);
        EXPECT_EQ(r.wall.millisecond, 0);
    }
    EXPECT_EQ(runs.size(), watch.size());

    runs.clear();
    clockWindow->window.setWindowState(WindowState::Normal);
    toolkit.advance(0);
    EXPECT_EQ(runsOf("clockTimer").size(), 1u) << "the hands are brought up to date at once";
    // Restored at 21:50:05.370, the hands show minute 50 at once, with one more clear than before.
    EXPECT_EQ(clockWindow->drawnTime()->minute, 50);
    EXPECT_EQ(picture().timesCleared(), drawn + 1);
}

} // namespace
} // namespace nuvra::test
