// The paced timers on the real window: what Windows tells the window brings them forward.

#include "win32_fixture.h"

namespace nuvra::test {
namespace {

// The virtual clock stands still at a whole second, so the clock's next run is aimed a full
// second away: a run well before that was brought forward by what the test did.
class Win32Pacing : public Win32WindowTest {
protected:
    static constexpr int WellBeforeTheNextSecond = 500;

    void startAndSettle() {
        start();
        ASSERT_TRUE(waitFor([&] { return form->drawnTime().has_value(); }));
        toolkit.processPendingMessages();
    }

    // Moves the standing clock on, as time passing or a clock set would.
    void moveClockTo(short hour, short minute, short second) {
        time.setWallClock({2026, 12, 12, hour, minute, second, 0});
    }
};

TEST_F(Win32Pacing, AClockSetAZoneChangeOrAWakeFromSleepIsDrawnAtOnce) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"the clock was set", WM_TIMECHANGE, 0},
        {"the time zone changed", WM_SETTINGCHANGE, 0},
        {"the machine woke by itself", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC},
    };
    startAndSettle();
    short second = 30; // a new second each time, or the clock would rightly draw nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveClockTo(17, 2, ++second);
        SendMessageW(toolkit.mainWindow(), c.message, c.wParam, 0);
        EXPECT_TRUE(
            waitFor([&] { return form->drawnTime()->second == second; }, WellBeforeTheNextSecond));
        EXPECT_EQ(form->drawnTime()->hour, 17);
    }
}

TEST_F(Win32Pacing, MinimisedTheClockStandsAndShownAgainItCatchesUpAtOnce) {
    startAndSettle();
    ShowWindow(toolkit.mainWindow(), SW_MINIMIZE);
    ASSERT_EQ(form->window.windowState(), WindowState::Minimized);
    moveClockTo(9, 15, 50);
    EXPECT_FALSE(waitFor([&] { return form->drawnTime()->second == 50; }, 1300))
        << "the minimised clock ticked";
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "nothing is left to wake the program";

    ShowWindow(toolkit.mainWindow(), SW_RESTORE);
    EXPECT_TRUE(waitFor([&] { return form->drawnTime()->second == 50; }, WellBeforeTheNextSecond));
    EXPECT_TRUE(toolkit.pacerIsWaiting());
}

TEST_F(Win32Pacing, ArmedAndMinimisedATimeTypedForThisMinuteTriggersAtOnce) {
    startAndSettle();
    form->shutdownTimeBox.setText("22:00");
    SendMessageW(control("armButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(form->shutdownWatcher.enabled());
    ASSERT_EQ(form->window.windowState(), WindowState::Minimized);
    // The watcher now waits for the minute boundary, 15 s away on the standing clock.
    form->shutdownTimeBox.setText("09:15");
    EXPECT_TRUE(
        waitFor([&] { return form->closingStageTimer.enabled(); }, WellBeforeTheNextSecond));
    form->onDisarmClicked();
}

} // namespace
} // namespace nuvra::test
