/*
 * Tests the clock window on the fake toolkit in virtual time: its start-up layout, tab order and
 * menus, the drawing of the hands once a second from the wall clock, and closing. It also tests
 * how a failing handler is reported. Each test sets the fake services and wall clock before
 * start(), then advances the toolkit. It then reads the picture, the window's drawn time and the
 * toolkit's failure text.
 */
#include "core/hand_geometry.h"
#include "core/palette.h"
#include "window_fixture.h"

namespace nuvra::test {
namespace {

class ClockWindowTest : public WindowTest {};

TEST_F(ClockWindowTest, StartUpShowsTheTimeFitsAndCentresTheWindow) {
    start();
    EXPECT_TRUE(toolkit.shown());
    // The box starts at the fixture's wall time, 21:47, in hours and minutes.
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "21:47");
    EXPECT_EQ(clockWindow->dial.left(), 0);
    EXPECT_EQ(clockWindow->dial.top(), 0);
    EXPECT_EQ(clockWindow->window.scaleWidth(), 6060);
    EXPECT_EQ(clockWindow->window.scaleHeight(), 7890);
    // 1920 * 15 converts the screen width in pixels to the window's units, using the same factor
    // of 15 the code applies.
    EXPECT_EQ(clockWindow->window.left(), (1920 * 15 - clockWindow->window.width()) / 2);
    // With nothing armed, the caption is the name and version followed by a trailing space.
    EXPECT_EQ(clockWindow->window.caption(), "Nuvra 2.1 ");
    EXPECT_EQ(picture().drawWidth(), 2);
    EXPECT_EQ(picture().scale().x1, -2);
    EXPECT_EQ(picture().scale().y2, 2);
    EXPECT_EQ(clockWindow->hands().hour.length, 0.6f);
    EXPECT_EQ(clockWindow->hands().second.length, 1.2f);
    EXPECT_EQ(toolkit.tabOrder(), (std::vector<std::string>{"shutdownTimeBox", "dial", "promptBox",
                                                            "armButton", "disarmButton"}));
    EXPECT_EQ(toolkit.menuCaptions(),
              (std::vector<std::string>{
                  "&File", "E&xit", "&Opzioni", "&Impostazione ora...", "Azione", "&Spegni",
                  "&Riavvia", "&Sospendi", "&Iberna", "&Termina la sessione", "&Blocca lo schermo",
                  "&Quando termina un programma...", "Dopo N minuti di i&nattività...",
                  "Ogni &giorno", "Avvia all'accesso"}));
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ClockWindowTest, ScreenSmallerThanTheWindowCentresTowardZero) {
    // The window is 301 units wider than this screen. Half of -301 truncates toward zero, giving a
    // left edge of -150.
    toolkit.setScreenSize(6060 + 8 * 15 - 301, 600 * 15);
    start();
    EXPECT_EQ(clockWindow->window.left(), -150);
}

TEST_F(ClockWindowTest, HandsAreDrawnOncePerSecondInMinuteHourSecondOrder) {
    // Colours are kept as text with a leading space and read as palette indices, as in the " 0"
    // written at close.
    services.settings["Vantor/Hands/Hcolor"] = " 12";
    services.settings["Vantor/Hands/Mcolor"] = " 10";
    services.settings["Vantor/Hands/Scolor"] = " 14";
    start();
    // Nothing is drawn before the first tick.
    EXPECT_TRUE(picture().lines().empty());
    toolkit.advance(100);
    ASSERT_EQ(picture().lines().size(), 3u);
    const auto& lines = picture().lines();
    // The fixture starts at 21:47:05, and lines are drawn in minute, hour, second order.
    const HandEnds e = handEnds(21, 47, 5, {});
    EXPECT_EQ(lines[0].x2, e.minute.x);
    EXPECT_EQ(lines[0].color, paletteColor(10));
    EXPECT_EQ(lines[1].y2, e.hour.y);
    EXPECT_EQ(lines[1].color, paletteColor(12));
    EXPECT_EQ(lines[2].x2, e.second.x);
    EXPECT_EQ(lines[2].color, paletteColor(14));
    // Each hand starts at the centre, (0,0).
    EXPECT_EQ(lines[0].x1, 0);
    EXPECT_EQ(lines[0].y1, 0);

    toolkit.advance(800); // still second 05
    EXPECT_EQ(picture().timesCleared(), 1);
    toolkit.advance(100); // second 06 begins at 1000 ms
    EXPECT_EQ(picture().timesCleared(), 2);
    EXPECT_EQ(clockWindow->drawnTime()->second, 6);
    toolkit.advance(60'000);
    // 60 more seconds give 60 more redraws: 2 + 60 = 62.
    EXPECT_EQ(picture().timesCleared(), 62);
}

TEST_F(ClockWindowTest, ATickInTheSameSecondDrawsNothingEvenIfTheClockJumped) {
    start();
    toolkit.advance(100);
    const int drawn = picture().timesCleared();
    // The new time has the same second value, 05, as the drawn one. The tick compares only the
    // second, so the new hour is drawn only when the second next changes.
    time.setWallClock({2026, 12, 12, 8, 15, 5, 200}); // a set-time to the same second value
    toolkit.advance(100);
    EXPECT_EQ(picture().timesCleared(), drawn);
    EXPECT_EQ(clockWindow->drawnTime()->hour, 21);
    toolkit.advance(800);
    EXPECT_EQ(clockWindow->drawnTime()->hour, 8);
}

TEST_F(ClockWindowTest, AStartInSecondZeroDrawsAtTheFirstTick) {
    time.setWallClock({2026, 12, 12, 10, 0, 0, 0});
    start();
    // drawnTime starts empty, so the first tick draws even at second 0.
    toolkit.advance(100);
    EXPECT_EQ(picture().timesCleared(), 1);
    ASSERT_TRUE(clockWindow->drawnTime());
    EXPECT_EQ(clockWindow->drawnTime()->second, 0);
}

TEST_F(ClockWindowTest, TheHourChangeIsNeverTorn) {
    // The first tick is 50 ms before 11:00. Hour, minute and second come from one reading, so
    // 11:59 or 10:00:00 is never drawn.
    time.setWallClock({2026, 12, 12, 10, 59, 59, 950});
    start();
    toolkit.advance(100); // ticks at 10:59:59.950 and as 11:00:00 begins
    EXPECT_EQ(clockWindow->drawnTime()->hour, 11);
    EXPECT_EQ(clockWindow->drawnTime()->minute, 0);
    EXPECT_EQ(clockWindow->drawnTime()->second, 0);
}

TEST_F(ClockWindowTest, ExitAndCloseBoxBothUnloadAndEnd) {
    start();
    toolkit.chooseMenu("exitItem");
    EXPECT_TRUE(toolkit.closed());
    // Exit writes the three hand colour settings.
    EXPECT_EQ(services.settings.size(), 3u);
}

TEST_F(ClockWindowTest, CloseBoxWritesTheColorsLikeExit) {
    start();
    toolkit.clickWindowCloseButton();
    EXPECT_TRUE(toolkit.closed());
    // The default hour colour, " 0", is written back even if unchanged.
    EXPECT_EQ(services.settings["Vantor/Hands/Hcolor"], " 0");
}

TEST_F(ClockWindowTest, AFailingHandlerIsReportedOnceAndTheLoopGoesOn) {
    start();
    toolkit.advance(100);
    // Every key text fails: the first stage fails at each tick, but the clock keeps drawing.
    services.failKeys = "no keyboard";
    // Arming for the current minute starts the closing sequence straight away.
    clockWindow->shutdownTimeBox.setText("21:47");
    toolkit.click("armButton");
    clockWindow->window.setWindowState(WindowState::Normal); // shown again, so the clock draws
    toolkit.advance(5000);
    const std::string failures = toolkit.failures();
    EXPECT_NE(failures.find("closing the active window before the switch-off failed: no keyboard"),
              std::string::npos);
    // "failed" appears only once, so the failure was reported once and not at every tick.
    EXPECT_EQ(failures.find("failed", failures.find("failed") + 1), std::string::npos);
    // At least five redraws in 5 s show that the failing handler did not stop the loop.
    EXPECT_GE(picture().timesCleared(), 5);
}

} // namespace
} // namespace nuvra::test
