/*
 * Tests ShutdownTimer call by call: arming from typed text, the exact keys and requests of each
 * stage, the key table read once, a full table of every event in every stage with the timers each
 * stage runs, events arriving while the closing keys are awaited, a closing tick that yields and
 * later resumes, and how edits to the time box move the watched minute. RecordedActions records
 * requests as strings and lets tests hook the key waits. Times are built from HH:MM:SS text
 * through test::at and test::secondOf.
 */
#include "core/shutdown_timer.h"

#include "clock_seconds.h"
#include "core/shutdown_keys.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nuvra {
namespace {

using test::at;
using test::secondOf;

using S = ShutdownStage;

// Gives readable stage names for SCOPED_TRACE messages.
const char* stageName(ShutdownStage stage) {
    switch (stage) {
    case S::Disarmed:
        return "disarmed";
    case S::Watching:
        return "watching";
    case S::AwaitingProgram:
        return "awaiting a program's end";
    case S::AwaitingIdle:
        return "awaiting idleness";
    case S::FinalMinute:
        return "final minute";
    case S::Triggered:
        return "triggered";
    case S::Closing:
        return "closing";
    case S::Repeating:
        return "repeating";
    case S::RetryingSleep:
        return "retrying sleep";
    case S::Ended:
        return "ended";
    }
    // Reached only for a value outside the listed stages.
    return "?";
}

class ShutdownTimerTest : public ::testing::Test {
protected:
    S stage() const { return timer.stage(); }

    // Declared before timer, so it exists when the timer is constructed with a reference to it.
    RecordedActions actions;
    ShutdownTimer timer{actions};
};

TEST_F(ShutdownTimerTest, ArmingNormalisesOrRefusesTheTypedTime) {
    struct Case {
        const char* typed;
        std::vector<std::string> asked;
    };
    // Accepted times are normalised to two-digit HH:MM, with a dot or a leading blank accepted. A
    // refusal repeats the typed text and starts no timer.
    const Case cases[] = {
        {"22:00", {"timers W--", "box 22:00", "armed 22:00"}},
        {"7.30", {"timers W--", "box 07:30", "armed 07:30"}},
        {" 7:30", {"timers W--", "box 07:30", "armed 07:30"}},
        {"", {"refuse Orario inserito non valido... "}},
        {"abc", {"refuse Orario inserito non valido... abc"}},
        {"25:00", {"refuse Orario inserito non valido... 25:00"}},
        {"22:00:00", {"refuse Orario inserito non valido... 22:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a fresh timer, so an earlier arming cannot make a refusal look armed.
        RecordedActions recorded;
        ShutdownTimer fresh(recorded);
        fresh.arm(c.typed, at(secondOf("12:00:00")));
        EXPECT_EQ(recorded.asked, c.asked);
        // A refusal asks for exactly one thing, so armed means more than one entry was recorded.
        EXPECT_EQ(fresh.armed(), c.asked.size() > 1);
    }
}

TEST_F(ShutdownTimerTest, OneStageOfEachKindAsksForExactlyItsKeysAndRequests) {
    // Armed one second before the minute, so the tick at 509 is the first to match.
    timer.arm("22:00", at(secondOf("21:59:59")));
    actions.asked.clear();
    timer.watcherTick(at(secondOf("22:00:00")));
    EXPECT_EQ(actions.asked, (std::vector<std::string>{"timers WC-"}));
    actions.asked.clear();
    timer.closingStageTick();
    EXPECT_EQ(actions.asked,
              (std::vector<std::string>{"keys %{F}", "keys {Up}", "keys {Enter}", "keys {Tab}",
                                        "keys {Enter}", "power-off", "timers WCP"}));
    actions.asked.clear();
    timer.powerOffStageTick();
    std::vector<std::string> repeat{"timers W-P"};
    for (int i = 0; i < 3; ++i)
        repeat.insert(repeat.end(), {"keys {Tab} nowait", "keys {Enter} nowait", "power-off"});
    EXPECT_EQ(actions.asked, repeat);
    actions.asked.clear();
    timer.disarm();
    // Disarming from the power-off stage stops every timer and asks for nothing else.
    EXPECT_EQ(actions.asked, (std::vector<std::string>{"timers ---", "disarmed"}));
}

TEST_F(ShutdownTimerTest, TheKeysAreReadOnceAndAreWellFormed) {
    const ShutdownKeys& keys = shutdownKeys();
    // The same address on both calls shows that a single shared table is returned.
    EXPECT_EQ(&keys, &shutdownKeys());
    // Five keys, matching the five "keys" entries the closing tick types.
    ASSERT_EQ(keys.closeActiveWindow.size(), 5u);
    EXPECT_TRUE(keys.closeActiveWindow[0].strokes[0].alt);
    // Every closing key is a single stroke; the key's text names any that is not.
    for (const auto& k : keys.closeActiveWindow)
        EXPECT_EQ(k.strokes.size(), 1u) << k.text;
}

// Every event in every stage, and the stage it leads to: an event that does not belong to the
// stage changes nothing and asks for nothing. A watcher tick matches when the clock is in the
// armed minute; the suspend is refused, so that its retries go on.
TEST_F(ShutdownTimerTest, EveryEventInEveryStage) {
    // Each enumerator is a column of the table, and Events counts them to size the arrays.
    enum E {
        Arm,
        Refused,
        Request,
        Disarm,
        Tick,
        Match,
        ClosingTick,
        PowerOffTick,
        RetryTick,
        Snooze,
        End,
        ProgramArm,
        IdleArm,
        ProgramEnd,
        IdleCheck,
        FinalTick,
        Events
    };
    const char* const events[Events] = {
        "box arm",      "box refused",    "request",    "disarm",           "tick", "match",
        "closing tick", "power-off tick", "retry tick", "snooze",           "end",  "program arm",
        "idle arm",     "program end",    "idle check", "final minute tick"};
    // The stage an event leads to; an ignored event asks for nothing at all.
    struct To {
        // Being implicit, this constructor lets a table cell be a bare stage letter; ig wraps the
        // cells where the event must ask for nothing.
        To(S s, bool i = false) : stage(s), ignored(i) {}
        S stage;
        bool ignored;
    };
    const auto ig = [](S s) { return To(s, true); };
    struct Row {
        S from;
        To to[Events];
    };
    const S W = S::Watching, T = S::Triggered, C = S::Closing, R = S::Repeating,
            Y = S::RetryingSleep, D = S::Disarmed, X = S::Ended, P = S::AwaitingProgram,
            I = S::AwaitingIdle, F = S::FinalMinute;
    const Row rows[] = {
        // arm, refused, request, disarm, tick, match, closing, power-off, retry, snooze, end,
        // program arm, idle arm, program end, idle check, final minute tick
        {D,
         {W, D, W, ig(D), ig(D), ig(D), ig(D), ig(D), ig(D), ig(D), ig(X), P, I, ig(D), ig(D),
          ig(D)}},
        {W, {W, W, W, D, W, T, ig(W), ig(W), ig(W), W, X, P, I, ig(W), ig(W), ig(W)}},
        {T, {W, T, W, D, T, T, C, ig(T), ig(T), W, X, P, I, ig(T), ig(T), ig(T)}},
        {C, {W, C, W, D, C, C, C, R, ig(C), W, X, P, I, ig(C), ig(C), ig(C)}},
        {R, {W, R, W, D, R, C, ig(R), R, ig(R), W, X, P, I, ig(R), ig(R), ig(R)}},
        {Y, {W, Y, W, D, ig(Y), ig(Y), ig(Y), ig(Y), Y, W, X, P, I, ig(Y), ig(Y), ig(Y)}},
        {P, {W, P, W, D, ig(P), ig(P), ig(P), ig(P), ig(P), ig(P), X, P, I, F, ig(P), ig(P)}},
        {I, {W, I, W, D, ig(I), ig(I), ig(I), ig(I), ig(I), ig(I), X, P, I, ig(I), I, ig(I)}},
        {F, {W, F, W, D, ig(F), ig(F), ig(F), ig(F), ig(F), W, X, P, I, ig(F), ig(F), T}},
        {X,
         {ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X), ig(X),
          ig(X), ig(X), ig(X)}},
    };
    const RunningProgram blender{.pid = 4711, .name = "blender", .windowTitle = ""};
    // Three clock times: before the armed 22:00, inside it, and a minute past it.
    const LocalDateTime before = at(secondOf("21:59:30"));
    const LocalDateTime inMinute = at(secondOf("22:00:10"));
    const LocalDateTime after = at(secondOf("22:01:10"));
    // The shortest road to each stage, armed for 22:00.
    auto reach = [&](ShutdownTimer& t, S stage) {
        // Ended is reached from a disarmed timer by end() alone.
        if (stage == S::Ended)
            t.end();
        if (stage == S::Disarmed || stage == S::Ended)
            return;
        if (stage == S::AwaitingIdle) {
            t.armAfterIdle(30, std::nullopt, before);
            return;
        }
        if (stage == S::AwaitingProgram || stage == S::FinalMinute) {
            t.armAfterProgram(blender, std::nullopt);
            if (stage == S::FinalMinute)
                t.programEnded(before);
            return;
        }
        // Choosing Suspend first makes the matching tick request a sleep, which the double
        // refuses, giving RetryingSleep instead of Triggered.
        if (stage == S::RetryingSleep)
            t.chooseAction(ShutdownAction::Suspend);
        t.arm("22:00", before);
        if (stage == S::Watching)
            return;
        t.watcherTick(inMinute);
        if (stage == S::Triggered || stage == S::RetryingSleep)
            return;
        t.closingStageTick();
        if (stage == S::Closing)
            return;
        // The power-off tick from Closing leads to Repeating, and the tick past the armed minute
        // leaves it there, as row R shows.
        t.powerOffStageTick();
        t.watcherTick(after);
    };
    const ShutdownRequest request{ShutdownRequest::Kind::TimeOfDay, 23 * 60,
                                  ShutdownAction::Reboot};
    // Each cell starts from a fresh timer, reached anew, so cells cannot affect one another.
    for (const Row& row : rows) {
        for (int event = 0; event < Events; ++event) {
            SCOPED_TRACE(std::string(stageName(row.from)) + ", " + events[event]);
            RecordedActions recorded;
            ShutdownTimer t(recorded);
            reach(t, row.from);
            // ASSERT stops the cell if the road does not land on the row's stage, since the rest
            // of the checks would mean nothing.
            ASSERT_EQ(t.stage(), row.from);
            recorded.asked.clear();
            switch (event) {
            case Arm:
                t.arm("22:00", inMinute);
                break;
            case Refused:
                // "23:75" is refused, and the table keeps every armed stage as it was.
                t.arm("23:75", inMinute);
                break;
            case Request:
                // Arming from a request succeeds from every stage except Ended.
                EXPECT_EQ(t.arm(request, inMinute), row.from != S::Ended);
                break;
            case Disarm:
                t.disarm();
                break;
            case Tick:
                t.watcherTick(after);
                break;
            case Match:
                t.watcherTick(inMinute);
                break;
            case ClosingTick:
                t.closingStageTick();
                break;
            case PowerOffTick:
                t.powerOffStageTick();
                break;
            case RetryTick:
                t.sleepRetryTick(after);
                break;
            case Snooze:
                t.snooze(inMinute);
                break;
            case End:
                t.end();
                break;
            case ProgramArm:
                EXPECT_EQ(t.armAfterProgram(blender, std::nullopt), row.from != S::Ended);
                break;
            case IdleArm:
                EXPECT_EQ(t.armAfterIdle(30, std::nullopt, inMinute), row.from != S::Ended);
                break;
            case ProgramEnd:
                t.programEnded(after);
                break;
            case IdleCheck:
                t.idleCheckTick(after);
                break;
            case FinalTick:
                t.finalMinuteTick(after);
                break;
            }
            const S to = row.to[event].stage;
            EXPECT_EQ(t.stage(), to);
            // The timer's own timers and the ones the double was told to run must both equal the
            // target stage's set.
            EXPECT_EQ(t.timers(), timersOf(to));
            EXPECT_EQ(recorded.timers, timersOf(to)) << "the window's timers follow the stage";
            EXPECT_EQ(t.armed(), to != S::Disarmed && to != S::Ended);
            // Only cells marked ignored must ask for nothing; the other cells may ask for
            // anything.
            if (row.to[event].ignored) {
                EXPECT_EQ(recorded.asked, std::vector<std::string>{}) << "nothing asked";
            }
        }
    }
}

// The stages' timers, one set for each stage; the sequence runs only from an armed watcher.
TEST_F(ShutdownTimerTest, EachStageRunsItsOwnTimers) {
    const std::pair<S, const char*> stages[] = {
        {S::Disarmed, "---"},        {S::Watching, "W--"},      {S::Triggered, "WC-"},
        {S::Closing, "WCP"},         {S::Repeating, "W-P"},     {S::RetryingSleep, "W--S"},
        {S::AwaitingProgram, "---"}, {S::AwaitingIdle, "---I"}, {S::FinalMinute, "---F"},
        {S::Ended, "---"},
    };
    for (const auto& [stage, expected] : stages) {
        const StageTimers t = timersOf(stage);
        const std::string shown = std::string(t.watcher ? "W" : "-") +
                                  (t.closingStage ? "C" : "-") + (t.powerOffStage ? "P" : "-") +
                                  (t.sleepRetryStage ? "S" : "") + (t.idleCheck ? "I" : "") +
                                  (t.finalMinute ? "F" : "");
        EXPECT_EQ(shown, expected) << stageName(stage);
    }
}

// What comes while the closing keys are awaited, from a platform that lets the event loop turn
// (the window's handlers, the session's calls): the stage table holds, and once the stage is
// left no key is typed and no action asked for. Whether the event runs inside the wait (a box
// open) or waits for the tick to end, the timer acts on it before it asks for the power-off.
TEST_F(ShutdownTimerTest, EventsWhileTheClosingKeysAreAwaited) {
    struct Case {
        const char* what;
        std::function<void(ShutdownTimer&)> event;
        S to;
        const char* armedAfter; // the time armed for afterwards, or nothing
        // Only end() in the armed minute still asks for the power-off once, on its way out.
        long powerOffs = 0;     // the one asked for on the way out, closing in the armed minute
    };
    const LocalDateTime inMinute = at(secondOf("22:00:10"));
    const Case cases[] = {
        {"disarm", [](ShutdownTimer& t) { t.disarm(); }, S::Disarmed, nullptr},
        {"snooze", [&](ShutdownTimer& t) { t.snooze(inMinute); }, S::Watching, "22:10"},
        {"re-arm",
         [&](ShutdownTimer& t) {
             // A 30-minute countdown from 22:00:10 ends at 22:30:10, so the minute armed is 22:31.
             t.arm(ShutdownRequest{ShutdownRequest::Kind::Countdown, 30, {}}, inMinute);
         },
         S::Watching, "22:31"},
        {"exit", [](ShutdownTimer& t) { t.end(); }, S::Ended, nullptr, 1},
    };
    // Each case runs twice: once with the event inside the key wait, and once with it held until
    // the tick returns.
    for (const bool inside : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inside ? ", inside the wait" : ", after the tick"));
            RecordedActions recorded;
            ShutdownTimer t(recorded);
            t.arm("22:00", at(secondOf("21:59:30")));
            t.watcherTick(inMinute);
            ASSERT_EQ(t.stage(), S::Triggered);
            recorded.asked.clear();
            bool waiting = false;
            // The second key's wait: the event runs in it, or is held until the tick ends.
            recorded.whileKeysAwaited = [&] {
                recorded.whileKeysAwaited = [&] {
                    if (inside)
                        c.event(t);
                    else
                        waiting = recorded.eventsCameMeanwhile = true;
                };
            };
            t.closingStageTick();
            if (waiting) {
                recorded.eventsCameMeanwhile = false;
                c.event(t);
            }
            EXPECT_EQ(t.stage(), c.to);
            std::vector<std::string> afterKeys;
            for (const std::string& a : recorded.asked)
                if (a.rfind("keys", 0) != 0)
                    afterKeys.push_back(a);
            // Exactly two keys are typed, whichever way the event came: once the stage is left, no
            // further key goes out.
            EXPECT_EQ(std::count_if(recorded.asked.begin(), recorded.asked.end(),
                                    [](const std::string& a) { return a.rfind("keys", 0) == 0; }),
                      2)
                << "no key after the second";
            EXPECT_EQ(std::count(recorded.asked.begin(), recorded.asked.end(), "power-off"),
                      c.powerOffs);
            // afterKeys has the keys filtered out, so its last entry is the arming the event made.
            if (c.armedAfter) {
                EXPECT_EQ(afterKeys.back(), std::string("armed ") + c.armedAfter);
            }
            // The stage's next ticks find nothing of theirs to do.
            recorded.asked.clear();
            // With the stage left, both closing and power-off ticks must find nothing to do.
            t.closingStageTick();
            t.powerOffStageTick();
            EXPECT_EQ(recorded.asked, std::vector<std::string>{});
        }
    }
}

// A tick that let waiting events go first goes on from the key it stopped at.
TEST_F(ShutdownTimerTest, TheClosingStageGoesOnWhereItLetOthersFirst) {
    timer.arm("22:00", at(secondOf("21:59:30")));
    timer.watcherTick(at(secondOf("22:00:10")));
    actions.asked.clear();
    // With events waiting, the closing tick types only its first key and returns.
    actions.eventsCameMeanwhile = true;
    timer.closingStageTick();
    EXPECT_EQ(actions.asked, std::vector<std::string>{"keys %{F}"});
    actions.eventsCameMeanwhile = false;
    // asked was not cleared, and "keys %{F}" still appears only once, so the second tick resumes
    // at the second key instead of starting over.
    timer.closingStageTick();
    EXPECT_EQ(actions.asked,
              (std::vector<std::string>{"keys %{F}", "keys {Up}", "keys {Enter}", "keys {Tab}",
                                        "keys {Enter}", "power-off", "timers WCP"}));
    EXPECT_EQ(stage(), S::Closing);
}

TEST_F(ShutdownTimerTest, TheWatchedMinuteFollowsTheBoxWhileArmedOnly) {
    timer.arm("22:00", at(secondOf("21:00:00")));
    timer.watcherTick(at(secondOf("21:59:59")));
    EXPECT_EQ(stage(), S::Watching);
    // While armed, an edit in the clock's own form moves the watched minute, so the 21:59:59 tick
    // at 811 now matches.
    timer.shutdownTimeEdited("21:59", at(secondOf("21:59:59")));
    EXPECT_EQ(timer.watchedMinute(), 21 * 60 + 59);
    timer.watcherTick(at(secondOf("21:59:59")));
    EXPECT_EQ(stage(), S::Triggered);
    timer.disarm();
    // Disarming clears the watched minute.
    EXPECT_EQ(timer.watchedMinute(), std::nullopt);
    // Only the clock's own HH:MM is ever reached.
    for (const char* never : {"7:30", "07.30", " 21:59", "", "21:59:00"}) {
        SCOPED_TRACE(never);
        timer.arm("21:58", at(secondOf("21:00:00")));
        timer.shutdownTimeEdited(never, at(secondOf("21:00:00")));
        EXPECT_EQ(timer.watchedMinute(), std::nullopt);
        timer.watcherTick(at(secondOf("21:59:10")));
        EXPECT_EQ(stage(), S::Watching);
        timer.disarm();
    }
    // Disarmed, an edit sets no watched minute and the next tick leaves the stage as it is.
    timer.shutdownTimeEdited("21:59", at(secondOf("21:59:00")));
    timer.watcherTick(at(secondOf("21:59:00")));
    EXPECT_EQ(stage(), S::Disarmed) << "an edit while disarmed arms nothing";
}

} // namespace
} // namespace nuvra
