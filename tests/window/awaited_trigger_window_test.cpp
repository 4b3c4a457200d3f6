// Opzioni › Quando termina un programma... and Dopo N minuti di inattività..., and the same
// armings from another start: on the fake binding, in virtual time.

#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using ::testing::ElementsAre;

// Helpers that read the fake services' records. firstAt gives the virtual time of an event;
// noticeKinds keeps only the order of the notices shown.
class AwaitedTriggerWindow : public WindowTest {
protected:
    // The first virtual millisecond of each kind in the trace, or -1.
    std::int64_t firstAt(const std::string& kind) const {
        for (const auto& e : services.trace)
            if (e.kind == kind)
                return e.ms;
        return -1;
    }
    // Times and texts are dropped, so the ElementsAre checks compare only the order of notice
    // kinds.
    std::vector<std::string> noticeKinds() const {
        std::vector<std::string> kinds;
        for (const auto& e : services.notices)
            kinds.push_back(e.kind);
        return kinds;
    }
};

TEST_F(AwaitedTriggerWindow, AProgramChosenInTheListBringsTheActionAMinuteAfterItsEnd) {
    // gimp has a window title, so its list entry gets " - " and the title after the name and pid.
    services.programs = {{.pid = 4711, .name = "blender", .windowTitle = ""},
                         {.pid = 4712, .name = "gimp", .windowTitle = "Senza titolo"}};
    // The answer must match a list entry as shown, as name followed by the pid in brackets.
    services.chooseAnswers = {"blender (4711)"};
    start();
    toolkit.chooseMenu("programEndItem");
    // ASSERT stops the test here, because the next check reads the same entry's text.
    ASSERT_EQ(services.trace.at(0).kind, "choose");
    EXPECT_EQ(services.trace.at(0).text, "Nuvra: " + std::string(text::ChooseProgramPrompt) +
                                             " [blender (4711)] [gimp (4712) - Senza titolo]");
    EXPECT_EQ(clockWindow->window.caption(), "Spengo quando termina blender (4711)");
    // Arming on a program's end minimizes the window.
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    EXPECT_EQ(services.watchedPid(), 4711);
    EXPECT_EQ(services.session.published.programPid, 4711);
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "nothing wakes while the program runs";
    toolkit.openMenu("optionsMenu");
    // While armed, the program-end item is greyed.
    EXPECT_FALSE(toolkit.menus().itemEnabled("programEndItem")) << "disarm to change it";

    toolkit.advance(10 * 60 * 1000);
    const std::int64_t endedAt = time.elapsedMs();
    // endedAt is taken just before the program ends, so the one-minute delay is measured from this
    // moment.
    ASSERT_TRUE(services.endProgram(4711));
    toolkit.advance(59'000);
    // At 59 s after the end, only the warning has come. Another 1.5 s makes 60.5 s, which lies in
    // the 60 000 to 61 000 ms window checked below.
    EXPECT_THAT(noticeKinds(), ElementsAre("armed", "warn"));
    EXPECT_EQ(firstAt("keys"), -1) << "the warning's minute first";
    toolkit.advance(1'500);
    EXPECT_GE(firstAt("keys") - endedAt, 60'000);
    EXPECT_LE(firstAt("keys") - endedAt, 61'000);
    toolkit.advance(5'000);
    // The switch-off itself comes within the next 5 s.
    EXPECT_NE(firstAt("power-off"), -1);
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(AwaitedTriggerWindow, AnotherStartNamesTheProgramOrIsToldWhyNot) {
    services.programs = {{.pid = 4711, .name = "blender", .windowTitle = ""}};
    services.otherUsersPids = {1};
    start();
    // session.arm returns nullopt when it accepts. It takes either a pid or a program name, and
    // "lock" sets the action shown in the caption.
    EXPECT_EQ(services.session.arm("4711", "lock", ArmKind::ProgramEnd), std::nullopt);
    EXPECT_EQ(clockWindow->window.caption(), "Blocco lo schermo quando termina blender (4711)");
    EXPECT_EQ(services.session.arm("blender", "", ArmKind::ProgramEnd), std::nullopt);
    // Refused here: an unknown pid, pid 1 (listed in otherUsersPids), a path instead of a name,
    // and a program that is not running.
    for (const char* refused : {"4799", "1", "/usr/bin/blender", "gimp"})
        EXPECT_NE(services.session.arm(refused, "", ArmKind::ProgramEnd), std::nullopt) << refused;
    EXPECT_EQ(services.watchedPid(), 4711) << "a refusal leaves the arming as it was";
    EXPECT_EQ(toolkit.failures(), "");
}

// Asked when the user could first have been away long enough, never polled; input during the
// warning starts the wait again.
TEST_F(AwaitedTriggerWindow, IdlenessIsAskedRarelyAndInputDuringTheWarningCancelsIt) {
    start();
    EXPECT_EQ(services.session.arm("30", "", ArmKind::Idle), std::nullopt);
    EXPECT_EQ(clockWindow->window.caption(), "Spengo dopo 30 minuti di inattività");
    EXPECT_EQ(services.session.published.idleMinutes, 30);
    toolkit.advance(10 * 60 * 1000);
    // Input at minute 10 moves the idle start. After 29 more minutes, only 29 of the 30 have
    // passed since that input.
    services.simulateInput();
    toolkit.advance(29 * 60 * 1000);
    EXPECT_THAT(noticeKinds(), ElementsAre("armed"));
    // 61 s later it is 30 minutes and 1 s since the input, so the warning is shown.
    toolkit.advance(61 * 1000);
    EXPECT_LE(services.idleAskedAtMs.size(), 3u) << "at the start, then when it could be reached";
    EXPECT_THAT(noticeKinds(), ElementsAre("armed", "warn")) << "30 minutes after the last input";

    toolkit.advance(20'000);
    // Input 20 s into the warning withdraws it within the next 6 s, and no keys are sent.
    services.simulateInput();
    toolkit.advance(6'000);
    EXPECT_THAT(noticeKinds(), ElementsAre("armed", "warn", "withdraw"));
    EXPECT_EQ(firstAt("keys"), -1);

    toolkit.advance(31 * 60 * 1000);
    EXPECT_NE(firstAt("keys"), -1) << "30 minutes untouched and the warning's minute";
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(AwaitedTriggerWindow, TheMinutesAreAskedForInTheMenuAndRefusedWhenTheyAreNoMinutes) {
    // The first answer, "0", is refused. The second menu choice gets "45".
    services.askAnswers = {"0", "45"};
    start();
    toolkit.chooseMenu("idleItem");
    EXPECT_FALSE(clockWindow->shutdownTimer().armed());
    // The refusal is reported as a message, and the timer stays disarmed.
    EXPECT_EQ(services.trace.back().kind, "message");
    toolkit.chooseMenu("idleItem");
    EXPECT_EQ(clockWindow->window.caption(), "Spengo dopo 45 minuti di inattività");
    EXPECT_EQ(toolkit.failures(), "");
}

} // namespace
} // namespace nuvra::test
