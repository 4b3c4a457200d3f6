/*
 * Drives the real clock window on the fake binding through armed evenings and checks the shutdown
 * notices it posts: their wall-clock times, texts and urgency, the answers given on them, and
 * which power action runs. The fixture turns each recorded notice's offset from the start into a
 * wall-clock stamp, and counts power-off entries in the service trace. Each test starts the
 * window, arms a time by typing it and clicking the arm button, then advances virtual time, so
 * warnings land on the minute boundaries the minimised watcher wakes at.
 */
#include "core/palette.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace nuvra::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The warnings as the window shows them, on the fake binding, where the watcher keeps the
// schedule it keeps on the desktop: minimised, it wakes only as each minute begins.
class ShutdownWarningsWindow : public WindowTest {
protected:
    // The default start is 21:50:20.000, 9 min 40 s before the 22:00 most tests arm for; derived
    // fixtures pass another start.
    explicit ShutdownWarningsWindow(LocalDateTime at = {2026, 12, 12, 21, 50, 20, 0})
        : WindowTest(at), m_start(at) {}

    // Sets the time box before clicking arm, the order a user would follow.
    void arm(const std::string& at) {
        clockWindow->shutdownTimeBox.setText(at);
        toolkit.click("armButton");
    }

    // Each notice change as "HH:MM:SS.mmm kind text", on the wall clock.
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        for (const auto& e : services.notices) {
            // e.ms is an offset from the start; adding it to the start in milliseconds of the day
            // gives the wall clock, e.g. 78620000 plus 280000 is 78900000 ms, printed
            // 21:55:00.000.
            const std::int64_t ms =
                (m_start.hour * 3600 + m_start.minute * 60 + m_start.second) * 1000 +
                m_start.millisecond + e.ms;
            char when[32];
            // The % 24 wraps past midnight, so a late-evening start prints 00:00 rather than
            // 24:00.
            std::snprintf(when, sizeof when, "%02d:%02d:%02d.%03d", int(ms / 3'600'000 % 24),
                          int(ms / 60'000 % 60), int(ms / 1000 % 60), int(ms % 1000));
            // Kinds with empty text, such as disarmed or withdraw, print with no trailing space.
            out.push_back(std::string(when) + " " + e.kind + (e.text.empty() ? "" : " " + e.text));
        }
        return out;
    }

    // Counts only power-off entries, so a reboot or suspend adds nothing here.
    int powerOffs() const {
        int count = 0;
        for (const auto& e : services.trace)
            count += e.kind == "power-off";
        return count;
    }

private:
    // The start the virtual clock began at, kept to rebuild wall-clock stamps in notices().
    LocalDateTime m_start;
};

TEST_F(ShutdownWarningsWindow, ArmedEveningWarnsAtTheMinuteBoundariesTheMinimisedWatcherWakesAt) {
    start();
    arm("22:00");
    // Ten minutes reach 22:00:20; the warnings fall at 21:55:00 and 21:59:00, not 21:55:20,
    // because the minimised watcher wakes only as a minute begins.
    toolkit.advance(10 * 60 * 1000);
    EXPECT_THAT(notices(), ElementsAre("21:50:20.000 armed Spengo alle 22:00",
                                       "21:55:00.000 warn Spegnimento alle 22:00\n"
                                       "Il computer si spegnerà tra 5 minuti.",
                                       "21:59:00.000 warn Spegnimento alle 22:00\n"
                                       "Il computer si spegnerà tra 1 minuto. (urgent)"));
    // The check asks for more than zero rather than exactly one, needing only that the power-off
    // was asked for by 22:00:20.
    EXPECT_GT(powerOffs(), 0);
}

TEST_F(ShutdownWarningsWindow, DisattivaOnTheWarningIsTheDisattivaButton) {
    start();
    arm("22:00");
    // Before 21:55 no warning is shown, so there is no disarm answer to press.
    EXPECT_FALSE(services.pressDisarmOnNotice()) << "nothing to answer before the first warning";
    toolkit.advance(5 * 60 * 1000); // 21:55:20: the five-minute warning is shown
    // The answer must leave what the disarm button leaves: a green arm button, a hidden disarm
    // button and the watcher stopped.
    ASSERT_TRUE(services.pressDisarmOnNotice());

    EXPECT_EQ(clockWindow->armButton.backColor(), Green);
    EXPECT_FALSE(clockWindow->disarmButton.visible());
    EXPECT_FALSE(clockWindow->shutdownWatcher.enabled());
    EXPECT_EQ(services.notices.back().kind, "disarmed");
    // Disarming leaves the window as it was, as the button does.
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Minimized);

    toolkit.advance(10 * 60 * 1000);
    EXPECT_EQ(powerOffs(), 0);
    // The three are the armed notice, the five-minute warning and the disarmed notice.
    EXPECT_EQ(notices().size(), 3u) << "no warning after the disarm";
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ShutdownWarningsWindow, DisarmingByTheButtonWithdrawsTheWarningAndRearmingStartsAfresh) {
    start();
    arm("22:00");
    toolkit.advance(5 * 60 * 1000); // 21:55:20
    // Disarming at 21:55:20 posts a disarmed notice at that same instant.
    toolkit.click("disarmButton");
    arm("22:03"); // 21:55:20 again: the five-minute warning's minute, 21:58, is still to come
    // Eight minutes reach 22:03:20; 22:03 is warned at 21:58:00 and 22:02:00, and the old 22:00
    // one-minute warning never comes.
    toolkit.advance(8 * 60 * 1000);
    EXPECT_THAT(notices(),
                ElementsAre("21:50:20.000 armed Spengo alle 22:00",
                            "21:55:00.000 warn Spegnimento alle 22:00\n"
                            "Il computer si spegnerà tra 5 minuti.",
                            "21:55:20.000 disarmed", "21:55:20.000 armed Spengo alle 22:03",
                            "21:58:00.000 warn Spegnimento alle 22:03\n"
                            "Il computer si spegnerà tra 5 minuti.",
                            "22:02:00.000 warn Spegnimento alle 22:03\n"
                            "Il computer si spegnerà tra 1 minuto. (urgent)"));
}

TEST_F(ShutdownWarningsWindow, ClickingTheWarningBringsTheWindowBack) {
    start();
    arm("22:00");
    toolkit.advance(5 * 60 * 1000);
    ASSERT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    // Clicking the notice restores and activates the minimised window once without disarming it.
    ASSERT_TRUE(services.clickNotice());
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Normal);
    EXPECT_EQ(dynamic_cast<fake::FakeWindow&>(clockWindow->window).activations(), 1);
    EXPECT_EQ(clockWindow->armButton.backColor(), Red) << "still armed";
}

// The restart's notices say what comes; "Rimanda di 10 minuti" on the one-minute warning moves it
// all on by ten minutes, the five-minute warning coming again.
TEST_F(ShutdownWarningsWindow, RimandaOnTheWarningArmsTenMinutesLaterAndWarnsAfresh) {
    start();
    // Choosing Reboot before arming turns the caption into Riavvio, the warnings into riavvierà
    // and the final traced action into reboot.
    clockWindow->onActionChosen(ShutdownAction::Reboot);
    arm("22:00");
    EXPECT_FALSE(services.pressSnoozeOnNotice()) << "nothing to answer before the first warning";
    toolkit.advance(9 * 60 * 1000); // 21:59:20: the one-minute warning is shown
    // Snoozing at 21:59:20 moves the box and caption to 22:10, posting a new armed notice and then
    // withdrawing the shown warning, both at that instant.
    ASSERT_TRUE(services.pressSnoozeOnNotice());
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "22:10");
    EXPECT_EQ(clockWindow->window.caption(), "Riavvio alle 22:10");

    toolkit.advance(2 * 60 * 1000); // past 22:00
    EXPECT_EQ(powerOffs(), 0);
    // 22:10:20 is past the new time, so both fresh warnings have come and the reboot has run.
    toolkit.advance(9 * 60 * 1000); // 22:10:20
    EXPECT_THAT(notices(),
                ElementsAre("21:50:20.000 armed Riavvio alle 22:00",
                            "21:55:00.000 warn Riavvio alle 22:00\n"
                            "Il computer si riavvierà tra 5 minuti.",
                            "21:59:00.000 warn Riavvio alle 22:00\n"
                            "Il computer si riavvierà tra 1 minuto. (urgent)",
                            "21:59:20.000 armed Riavvio alle 22:10", "21:59:20.000 withdraw",
                            "22:05:00.000 warn Riavvio alle 22:10\n"
                            "Il computer si riavvierà tra 5 minuti.",
                            "22:09:00.000 warn Riavvio alle 22:10\n"
                            "Il computer si riavvierà tra 1 minuto. (urgent)"));
    // The last traced call is the reboot made once 22:10 is reached.
    EXPECT_EQ(services.trace.back().kind, "reboot");
    EXPECT_EQ(toolkit.failures(), "");
}

// The locks are asked for at each warning: one taken after the first warning is named in the
// second. A list that cannot be had is said once, and the warnings come as they would.
TEST_F(ShutdownWarningsWindow, EachWarningNamesTheLocksThatBlockTheAction) {
    start();
    clockWindow->onActionChosen(ShutdownAction::Suspend);
    // Locks whose first field covers sleep, here sleep and sleep:idle, are named for a suspend;
    // the shutdown-only Updater lock never is, and an empty third field prints the name alone.
    services.inhibitors = {{"sleep", "Backup", "Copia in corso", "block"},
                           {"shutdown", "Updater", "", "block"}};
    arm("22:00");
    toolkit.advance(5 * 60 * 1000); // 21:55:20
    // Taken after the five-minute warning, this lock shows up only in the one-minute warning, so
    // the list is asked for again at each warning.
    services.inhibitors.push_back({"sleep:idle", "Player", "", "block"});
    toolkit.advance(4 * 60 * 1000); // 21:59:20
    EXPECT_THAT(notices(), ElementsAre("21:50:20.000 armed Sospendo alle 22:00",
                                       "21:55:00.000 warn Sospensione alle 22:00\n"
                                       "Il computer andrà in sospensione tra 5 minuti.\n"
                                       "Bloccato da: Backup (Copia in corso)",
                                       "21:59:00.000 warn Sospensione alle 22:00\n"
                                       "Il computer andrà in sospensione tra 1 minuto.\n"
                                       "Bloccato da: Backup (Copia in corso)\n"
                                       "Bloccato da: Player (urgent)"));
    toolkit.click("disarmButton");

    // From here listing fails: the warnings still come with no Bloccato line, and the failure goes
    // once to diagnostics.
    services.failInhibitors = "cannot list the locks: systemd-logind is not running";
    arm("22:10");
    toolkit.advance(10 * 60 * 1000); // 22:09:20
    // Seven notices: the first three, disarmed, armed for 22:10, and its two warnings, the
    // five-minute one at index 5.
    ASSERT_EQ(notices().size(), 7u);
    EXPECT_EQ(notices()[5],
              "22:05:00.000 warn Sospensione alle 22:10\nIl computer andrà in sospensione tra 5 "
              "minuti.");
    EXPECT_THAT(services.diagnostics,
                ElementsAre("cannot list the locks: systemd-logind is not running; the "
                            "warnings do not name what holds the action back"));
    EXPECT_EQ(toolkit.failures(), "");
}

class LateEveningWarnings : public ShutdownWarningsWindow {
protected:
    // Starts at 23:56:30 so an armed time less than five minutes ahead falls across midnight.
    LateEveningWarnings() : ShutdownWarningsWindow({2026, 12, 12, 23, 56, 30, 0}) {}
};

TEST_F(LateEveningWarnings, ArmedLessThanFiveMinutesAheadOverMidnightWarnsOnlyAMinuteAhead) {
    start();
    arm("00:01");
    // At 23:56:30 the five-minute mark, 23:56:00, is already past, so only the one-minute warning
    // at 00:00:00 comes.
    toolkit.advance(5 * 60 * 1000);
    EXPECT_THAT(notices(), ElementsAre("23:56:30.000 armed Spengo alle 00:01",
                                       "00:00:00.000 warn Spegnimento alle 00:01\n"
                                       "Il computer si spegnerà tra 1 minuto. (urgent)"));
}

} // namespace
} // namespace nuvra::test
