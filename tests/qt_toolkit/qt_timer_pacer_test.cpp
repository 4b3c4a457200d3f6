#include "qt_fixture.h"

namespace nuvra::test {
namespace {

// The virtual clock stands still at a whole second, so the clock's next run is aimed a full
// second away: a run well before that was brought forward by what the test did.
class QtPacing : public QtWindowTest {
protected:
    static constexpr int WellBeforeTheNextSecond = 500;

    void startAndSettle() {
        start();
        ASSERT_TRUE(waitFor([&] { return form->drawnTime().has_value(); }));
        QApplication::processEvents();
    }

    // Moves the standing clock on, as time passing or a clock set would.
    void moveClockTo(short hour, short minute, short second) {
        time.setWallClock({2026, 12, 12, hour, minute, second, 0});
    }
};

TEST_F(QtPacing, AClockSetIsDrawnAtOnce) {
    startAndSettle();
    moveClockTo(17, 2, 30);
    toolkit.wallClockChanged();
    EXPECT_TRUE(waitFor([&] { return form->drawnTime()->hour == 17; }, WellBeforeTheNextSecond));
    EXPECT_EQ(form->drawnTime()->second, 30);
}

TEST_F(QtPacing, MinimisedTheClockStandsAndShownAgainItCatchesUpAtOnce) {
    startAndSettle();
    form->window.setWindowState(WindowState::Minimized);
    ASSERT_EQ(form->window.windowState(), WindowState::Minimized);
    moveClockTo(9, 15, 50);
    EXPECT_FALSE(waitFor([&] { return form->drawnTime()->second == 50; }, 1300))
        << "the minimised clock ticked";
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "nothing is left to wake the program";

    form->window.setWindowState(WindowState::Normal);
    EXPECT_TRUE(waitFor([&] { return form->drawnTime()->second == 50; }, WellBeforeTheNextSecond));
    EXPECT_TRUE(toolkit.pacerIsWaiting());
}

TEST_F(QtPacing, ArmedAndMinimisedATimeTypedForThisMinuteTriggersAtOnce) {
    startAndSettle();
    form->shutdownTimeBox.setText("22:00");
    QTest::mouseClick(widget("armButton"), Qt::LeftButton);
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
