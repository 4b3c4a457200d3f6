/*
 * Drives a ShutdownTimer through whole sequences for each ShutdownAction, against a
 * RecordedActions double whose asked list records every timer change, key and request the timer
 * makes. ActionSequence arms for 22:00 at 21:50 and clears that record. Each test then calls
 * watcherTick, closingStageTick, powerOffStageTick or sleepRetryTick in the order the window
 * would, and compares next() with the expected list. The cases cover choosing an action only while
 * disarmed, the session-ending keys and requests, sleeps that are taken, refused or fail, snoozing
 * from each stage, and snoozing past midnight.
 */
#include "core/shutdown_timer.h"

#include "core/time_text.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nuvra {
namespace {

using A = ShutdownAction;
using Asked = std::vector<std::string>;

// The date is fixed and only the time of day varies, so every comparison turns on hour, minute and
// second alone.
LocalDateTime clockAt(int hour, int minute, int second) {
    return {2026, 12, 13, hour, minute, second, 0};
}

// A timer armed for 22:00 with `action`, at 21:50.
class ActionSequence {
public:
    // The action is chosen before arming, because while armed chooseAction refuses a new one.
    explicit ActionSequence(A action) {
        EXPECT_TRUE(timer.chooseAction(action));
        timer.arm("22:00", clockAt(21, 50, 0));
        // Clearing after arm drops its "armed 22:00 ..." entry, so next() starts at the first
        // tick.
        recorded.asked.clear();
    }
    // Whatever the timer asks from now on.
    Asked next() { return std::exchange(recorded.asked, {}); }

    // Declared before timer, so it is built first; members are constructed in declaration order,
    // and the timer gets an already constructed object.
    RecordedActions recorded;
    ShutdownTimer timer{recorded};
};

TEST(ShutdownActionSequence, TheActionIsChosenBeforeArmingOnly) {
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    EXPECT_EQ(timer.action(), A::PowerOff) << "switching off is the default";
    EXPECT_TRUE(timer.chooseAction(A::Suspend));
    timer.arm("22:00", clockAt(21, 0, 0));
    EXPECT_EQ(recorded.asked.back(), "armed 22:00 suspend");
    // While armed the choice is refused and Suspend stays, until disarm at 47 frees it again.
    EXPECT_FALSE(timer.chooseAction(A::Reboot));
    EXPECT_EQ(timer.action(), A::Suspend);
    timer.disarm();
    EXPECT_TRUE(timer.chooseAction(A::Reboot));
    EXPECT_EQ(timer.action(), A::Reboot);
}

// Restarting and logging out end the session as switching off does: the same stages, their
// own requests.
TEST(ShutdownActionSequence, RestartingAndLoggingOutRunTheSwitchOffsStagesWithTheirRequests) {
    for (A action : {A::Reboot, A::Logout}) {
        const std::string request = storedActionName(action);
        SCOPED_TRACE(request);
        ActionSequence s(action);
        // 22:00:00 is inside the armed minute. The tick only starts the closing timer, shown as
        // "WC-" (watcher and closing on, power-off off).
        s.timer.watcherTick(clockAt(22, 0, 0));
        EXPECT_EQ(s.next(), (Asked{"timers WC-"}));
        s.timer.closingStageTick();
        // Five keys are typed, then the action's own request is made, then the power-off timer is
        // started next to the others.
        EXPECT_EQ(s.next(), (Asked{"keys %{F}", "keys {Up}", "keys {Enter}", "keys {Tab}",
                                   "keys {Enter}", request, "timers WCP"}));
        s.timer.powerOffStageTick();
        // The power-off tick stops the closing timer ("W-P"). It then makes three rounds of Tab
        // and Enter without waiting, each round followed by the request again.
        Asked repeat{"timers W-P"};
        for (int i = 0; i < 3; ++i)
            repeat.insert(repeat.end(), {"keys {Tab} nowait", "keys {Enter} nowait", request});
        EXPECT_EQ(s.next(), repeat);
    }
}

// Suspending, hibernating and locking type no keys and ask once, at the first tick of the minute; a
// request the system takes ends the sequence as the disarm button would, the caption back.
TEST(ShutdownActionSequence, ASleepTakenDisarmsAtOnce) {
    for (A action : {A::Suspend, A::Hibernate, A::Lock}) {
        const std::string name = storedActionName(action);
        SCOPED_TRACE(name);
        ActionSequence s(action);
        // The double now reports the sleep as taken, so the first request ends the whole sequence.
        s.recorded.acceptSleep = true;
        // 21:59:59 is still outside the armed minute. Its record is thrown away so that only the
        // matching tick's requests are compared.
        s.timer.watcherTick(clockAt(21, 59, 59));
        s.next();
        s.timer.watcherTick(clockAt(22, 0, 0));
        EXPECT_EQ(s.next(),
                  (Asked{"timers W--S", name, "timers ---", "disarmed", "sequence ended"}));
        EXPECT_FALSE(s.timer.armed());
        // Neither a later tick in the former armed minute nor a leftover retry tick asks for
        // anything once the timer is disarmed.
        s.timer.watcherTick(clockAt(22, 0, 1));
        s.timer.sleepRetryTick(clockAt(22, 5, 0));
        EXPECT_EQ(s.next(), Asked{}) << "nothing more after waking";
    }
}

// Driven as the window drives it: the retry stage's timer ticks every SleepRetryIntervalMs
// while it runs.
TEST(ShutdownActionSequence, ARefusedSleepIsAskedEveryHalfMinuteForTenMinutesThenDisarms) {
    for (A action : {A::Suspend, A::Hibernate}) {
        const std::string name = storedActionName(action);
        SCOPED_TRACE(name);
        ActionSequence s(action);
        s.timer.watcherTick(clockAt(22, 0, 0));
        EXPECT_EQ(s.next(), (Asked{"timers W--S", name}));
        // A refused sleep moves straight to RetryingSleep. The watcher keeps running, but the
        // watched minute is cleared at 106, so the armed minute cannot match again.
        EXPECT_EQ(s.timer.stage(), ShutdownStage::RetryingSleep);
        // The armed minute goes on: no second request, and nothing to wait for at 20 ms.
        s.timer.watcherTick(clockAt(22, 0, 0));
        s.timer.watcherTick(clockAt(22, 0, 30));
        EXPECT_EQ(s.next(), Asked{});
        EXPECT_EQ(s.timer.watchedMinute(), std::nullopt);

        // The 0 stands for the request made by the matching tick at 22:00:00.
        std::vector<int> requestedAtMs{0};
        int ms = 0;
        // The loop counts simulated time by ticks, SleepRetryIntervalMs each, while the retry
        // timer is on. The hour cap ends the loop if that timer never stops. The clock argument
        // stays 22:05, so the spacing tested comes only from the tick count.
        while (s.recorded.timers.sleepRetryStage && ms < 3600 * 1000) {
            ms += SleepRetryIntervalMs;
            s.timer.sleepRetryTick(clockAt(22, 5, 0));
            for (const std::string& asked : s.next())
                if (asked == name)
                    requestedAtMs.push_back(ms);
        }
        // 21 requests at 30 s gaps span 20 × 30 s = 600 s. So the last request and the giving up
        // fall on the same tick, with ms equal to 600000.
        ASSERT_EQ(requestedAtMs.size(), 21u);
        for (std::size_t i = 1; i < requestedAtMs.size(); ++i)
            EXPECT_EQ(requestedAtMs[i] - requestedAtMs[i - 1], 30 * 1000);
        EXPECT_EQ(ms, 10 * 60 * 1000) << "given up ten minutes after the first refusal";
        EXPECT_FALSE(s.timer.armed());
    }
}

TEST(ShutdownActionSequence, ARetryTakenDisarmsThen) {
    ActionSequence s(A::Suspend);
    s.timer.watcherTick(clockAt(22, 0, 0));
    // This first retry tick is still refused; acceptSleep is set only after it.
    s.timer.sleepRetryTick(clockAt(22, 5, 0));
    s.recorded.acceptSleep = true;
    s.next();
    s.timer.sleepRetryTick(clockAt(22, 5, 0));
    EXPECT_EQ(s.next(), (Asked{"suspend", "timers ---", "disarmed", "sequence ended"}));
}

// The retries are running before the first request goes out, so a request that cannot be made
// at all is tried again as a refused one is.
TEST(ShutdownActionSequence, ASleepRequestThatFailsIsTriedAgain) {
    // The double's sleep request throws instead of returning, so no request reaches the system.
    struct Failing : RecordedActions {
        bool requestSleep(ShutdownAction) override { throw std::runtime_error("no bus"); }
    };
    Failing failing;
    ShutdownTimer timer(failing);
    timer.chooseAction(A::Hibernate);
    timer.arm("22:00", clockAt(21, 50, 0));
    // The exception passes out of watcherTick to the caller.
    EXPECT_THROW(timer.watcherTick(clockAt(22, 0, 0)), std::runtime_error);
    EXPECT_EQ(timer.stage(), ShutdownStage::RetryingSleep);
    // The double's timers already match the retry stage, so the window keeps retrying.
    EXPECT_EQ(failing.timers, timersOf(ShutdownStage::RetryingSleep));
}

// Snoozing stops whatever stage runs and arms for the watched minute + 10, its warnings counted
// afresh from then: each that is still ahead comes.
TEST(ShutdownActionSequence, SnoozeFromEachStageArmsTenMinutesLater) {
    // The cascade of >= tests at 205–209 relies on this declaration order. RetryingSleep comes
    // last but takes no closing tick.
    enum class Reach { Watching, OneMinuteWarning, Triggered, Closing, Repeating, RetryingSleep };
    struct Case {
        const char* what;
        A action;
        Reach reach;
        LocalDateTime snoozedAt;
        Asked asked;    // at the snooze
        Asked warnings; // after it, "HH:MM warn N for HH:MM"
    };
    // For the new 22:10, the five-minute warning comes at 22:05 and the one-minute warning at
    // 22:09.
    const Asked both{"22:05 warn 5 for 22:10", "22:09 warn 1 for 22:10"};
    const Case cases[] = {
        {"watching",
         A::PowerOff,
         Reach::Watching,
         clockAt(21, 52, 0),
         {"box 22:10", "armed 22:10"},
         both},
        {"from the one-minute warning",
         A::PowerOff,
         Reach::OneMinuteWarning,
         clockAt(21, 59, 20),
         {"box 22:10", "armed 22:10", "withdraw"},
         both},
        {"in the armed minute, before the closing stage",
         A::Reboot,
         Reach::Triggered,
         clockAt(22, 0, 0),
         {"timers W--", "box 22:10", "armed 22:10 reboot", "withdraw"},
         both},
        {"during the closing stage",
         A::PowerOff,
         Reach::Closing,
         clockAt(22, 0, 1),
         {"timers W--", "box 22:10", "armed 22:10", "withdraw"},
         both},
        {"still asking, past the new five-minute warning",
         A::PowerOff,
         Reach::Repeating,
         clockAt(22, 6, 0),
         {"timers W--", "box 22:10", "armed 22:10", "withdraw"},
         {"22:09 warn 1 for 22:10"}},
        {"retrying a refused suspend",
         A::Suspend,
         Reach::RetryingSleep,
         clockAt(22, 1, 0),
         {"timers W--", "box 22:10", "armed 22:10 suspend", "withdraw"},
         both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActionSequence s(c.action);
        // 21:51 is before 21:55, the five-minute mark for 22:00, so no warning is out yet.
        s.timer.watcherTick(clockAt(21, 51, 0));
        // The 21:59 tick shows the one-minute warning, which the snooze must then withdraw.
        if (c.reach >= Reach::OneMinuteWarning)
            s.timer.watcherTick(clockAt(21, 59, 0));
        if (c.reach >= Reach::Triggered)
            s.timer.watcherTick(clockAt(22, 0, 0));
        if (c.reach >= Reach::Closing && c.reach != Reach::RetryingSleep)
            s.timer.closingStageTick();
        if (c.reach == Reach::Repeating) {
            s.timer.powerOffStageTick();
            // Snoozing at 22:06 puts the new 22:05 warning in the past, so only the 22:09 one is
            // expected.
            s.timer.watcherTick(clockAt(22, 6, 0));
        }
        s.next();
        s.timer.snooze(c.snoozedAt);
        EXPECT_EQ(s.next(), c.asked);
        EXPECT_EQ(s.timer.stage(), ShutdownStage::Watching);
        // Always 22:10 (minute 1330): ten is added to the watched minute, not to the snooze time.
        // Snoozing at 22:06 still gives 22:10, not 22:16.
        EXPECT_EQ(s.timer.watchedMinute(), 22 * 60 + 10);
        Asked warnings;
        // Ticks each whole minute after the snooze up to 22:09, prefixing what each one asks with
        // its HH:MM. Snoozing at 21:52 gives the 17 ticks from 21:53 to 22:09.
        for (int minute = minuteOfDay(c.snoozedAt) + 1; minute < 22 * 60 + 10; ++minute) {
            s.timer.watcherTick(clockAt(minute / 60, minute % 60, 0));
            for (const std::string& asked : s.next())
                warnings.push_back(shutdownTimeText(minute) + " " + asked);
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(ShutdownActionSequence, SnoozeWrapsPastMidnightAndNeedsAWatchedMinute) {
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    // Disarmed, there is no watched minute, so the snooze does nothing.
    timer.snooze(clockAt(23, 0, 0));
    EXPECT_EQ(recorded.asked, Asked{}) << "nothing is armed";
    timer.arm("23:55", clockAt(23, 0, 0));
    recorded.asked.clear();
    timer.snooze(clockAt(23, 54, 0));
    // 23:55 + 10 is 24:05, which wraps to 00:05.
    EXPECT_EQ(recorded.asked, (Asked{"box 00:05", "armed 00:05"}));
    // "7:30" is not in the clock's own HH:MM form, so the edit leaves no watched minute, and the
    // snooze at 241 has nothing to add ten to.
    timer.shutdownTimeEdited("7:30", clockAt(23, 54, 0));
    recorded.asked.clear();
    timer.snooze(clockAt(23, 54, 0));
    EXPECT_EQ(recorded.asked, Asked{}) << "no minute the clock reaches";
}

} // namespace
} // namespace nuvra
