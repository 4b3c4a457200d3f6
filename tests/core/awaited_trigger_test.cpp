// Armed for what is not a time: the end of a program, or the user's idleness; a minute's warning,
// then the action as at an armed minute.

#include "core/shutdown_timer.h"

#include "core/italian_texts.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra {
namespace {

using Asked = std::vector<std::string>;

// Every moment falls on the same day; only the time of day varies.
LocalDateTime at(int hour, int minute, int second, int millisecond = 0) {
    return {2026, 12, 14, hour, minute, second, millisecond};
}

// msUntilDue answers in milliseconds.
constexpr std::int64_t Minute = 60000;

class AwaitedTrigger : public ::testing::Test {
protected:
    // Returns what the timer asked since the last call and empties the record, so each expectation
    // sees one step only.
    Asked next() { return std::exchange(recorded.asked, {}); }

    RecordedActions recorded;
    ShutdownTimer timer{recorded};
    // Its pid and name appear in the expected watch request and caption.
    const RunningProgram blender{.pid = 4711, .name = "blender", .windowTitle = ""};
};

TEST_F(AwaitedTrigger, AProgramsEndBringsAMinutesWarningThenTheSequence) {
    EXPECT_TRUE(timer.armAfterProgram(blender, ShutdownAction::Reboot));
    EXPECT_EQ(next(), (Asked{"watch 4711", "awaiting Riavvio quando termina blender (4711)"}));
    EXPECT_EQ(timer.msUntilDue(at(21, 0, 0)), std::nullopt) << "nothing ticks while it runs";

    // Ended at 21:00:30.250, so due one minute later at 21:01:30.250: a tick at .249 does nothing,
    // at .250 it fires.
    timer.programEnded(at(21, 0, 30, 250));
    EXPECT_EQ(next(), (Asked{"timers ---F", "stop watching", "warn 1 for 21:01"}));
    EXPECT_EQ(timer.msUntilDue(at(21, 0, 30, 250)), Minute);
    timer.finalMinuteTick(at(21, 1, 30, 249));
    EXPECT_EQ(next(), Asked{}) << "not a millisecond early";
    timer.finalMinuteTick(at(21, 1, 30, 250));
    EXPECT_EQ(next(), (Asked{"timers WC-", "box 21:01"}));
    timer.closingStageTick();
    EXPECT_EQ(next().back(), "timers WCP");
}

TEST_F(AwaitedTrigger, AProgramThatCannotBeWatchedLeavesTheClockDisarmed) {
    recorded.refuseWatch = "il programma 4711 non è più in esecuzione";
    EXPECT_THROW(timer.armAfterProgram(blender, std::nullopt), std::runtime_error);
    EXPECT_EQ(timer.stage(), ShutdownStage::Disarmed);
}

// Asked only when the user could first have been idle long enough; input during the warning
// sends the wait back to its start.
TEST_F(AwaitedTrigger, IdlenessIsAskedAtItsEarliestMomentAndInputCancelsTheWarning) {
    // Five minutes idle when armed at 10:00: the check is due at once, then, having seen five
    // minutes, 30 - 5 = 25 minutes later.
    recorded.idle = 5 * Minute;
    EXPECT_TRUE(timer.armAfterIdle(30, ShutdownAction::Suspend, at(10, 0, 0)));
    EXPECT_EQ(next(), (Asked{"timers ---I", "awaiting Sospendo dopo 30 minuti di inattività"}));
    EXPECT_EQ(timer.msUntilDue(at(10, 0, 0)), 0);
    timer.idleCheckTick(at(10, 0, 0));
    EXPECT_EQ(timer.msUntilDue(at(10, 0, 0)), 25 * Minute);

    recorded.idle = 30 * Minute;
    timer.idleCheckTick(at(10, 25, 0));
    EXPECT_EQ(next(), (Asked{"timers ---F", "warn 1 for 10:26"}));
    // During the warning, idleness is checked every five seconds.
    EXPECT_EQ(timer.msUntilDue(at(10, 25, 0)), 5000) << "the user's return is looked for";

    // Input two seconds ago withdraws the warning and waits 30 minutes less those 2000 ms.
    recorded.idle = 2000; // a key two seconds ago
    timer.finalMinuteTick(at(10, 25, 5));
    EXPECT_EQ(next(), (Asked{"timers ---I", "withdraw"}));
    EXPECT_EQ(timer.msUntilDue(at(10, 25, 5)), 30 * Minute - 2000);

    recorded.idle = 30 * Minute;
    // Idle 30 minutes at 10:55:03 starts the warning; still idle a minute later, the suspend
    // follows.
    timer.idleCheckTick(at(10, 55, 3));
    next();
    recorded.idle = 31 * Minute;
    timer.finalMinuteTick(at(10, 56, 3));
    EXPECT_EQ(next(), (Asked{"timers W--S", "box 10:56", "suspend"}));
}

// In its final minute the awaited action becomes a time like any other.
TEST_F(AwaitedTrigger, SnoozeInTheFinalMinuteArmsTenMinutesAfterIt) {
    // No action given, yet the program's end still brings the final minute.
    timer.armAfterProgram(blender, std::nullopt);
    timer.programEnded(at(21, 0, 30));
    next();
    // Snoozed at 21:00:40 during the minute ending 21:01: armed for ten minutes after it, 21:11,
    // which is minute 21 * 60 + 11 = 1271.
    timer.snooze(at(21, 0, 40));
    EXPECT_EQ(next(), (Asked{"timers W--", "box 21:11", "armed 21:11"}));
    EXPECT_EQ(timer.watchedMinute(), 21 * 60 + 11);
}

TEST_F(AwaitedTrigger, TheCaptionsSayWhatIsAwaited) {
    EXPECT_EQ(text::awaitingProgramCaption("blender", 4711, ShutdownAction::PowerOff),
              "Spengo quando termina blender (4711)");
    EXPECT_EQ(text::awaitingIdleCaption(30, ShutdownAction::PowerOff),
              "Spengo dopo 30 minuti di inattività");
    // One minute takes the singular "minuto".
    EXPECT_EQ(text::awaitingIdleCaption(1, ShutdownAction::Lock),
              "Blocco lo schermo dopo 1 minuto di inattività");
}

} // namespace
} // namespace nuvra
