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
        ASSERT_TRUE(waitFor([&] { return form->LastSecond.has_value(); }));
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
    EXPECT_TRUE(waitFor([&] { return form->CurrentHour == 17; }, WellBeforeTheNextSecond));
    EXPECT_EQ(form->CurrentSecond, 30);
}

TEST_F(QtPacing, MinimisedTheClockStandsAndShownAgainItCatchesUpAtOnce) {
    startAndSettle();
    form->Me.setWindowState(WindowState::Minimized);
    ASSERT_EQ(form->Me.windowState(), WindowState::Minimized);
    moveClockTo(9, 15, 50);
    EXPECT_FALSE(waitFor([&] { return form->CurrentSecond == 50; }, 1300))
        << "the minimised clock ticked";
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "nothing is left to wake the program";

    form->Me.setWindowState(WindowState::Normal);
    EXPECT_TRUE(waitFor([&] { return form->CurrentSecond == 50; }, WellBeforeTheNextSecond));
    EXPECT_TRUE(toolkit.pacerIsWaiting());
}

TEST_F(QtPacing, ArmedAndMinimisedATimeTypedForThisMinuteTriggersAtOnce) {
    startAndSettle();
    form->Text1.setText("22:00");
    QTest::mouseClick(widget("Command1"), Qt::LeftButton);
    ASSERT_TRUE(form->Timer1.enabled());
    ASSERT_EQ(form->Me.windowState(), WindowState::Minimized);
    // The watcher now waits for the minute boundary, 15 s away on the standing clock.
    form->Text1.setText("09:15");
    EXPECT_TRUE(waitFor([&] { return form->Timerchiu1.enabled(); }, WellBeforeTheNextSecond));
    form->Command2_Click();
}

} // namespace
} // namespace nuvra::test
