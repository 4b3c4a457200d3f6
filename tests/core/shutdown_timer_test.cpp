#include "core/shutdown_timer.h"

#include "core/shutdown_keys.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace nuvra {
namespace {

using S = ShutdownStage;

const char* name(S stage) {
    switch (stage) {
    case S::Disarmed:
        return "Disarmed";
    case S::Watching:
        return "Watching";
    case S::Triggered:
        return "Triggered";
    case S::Closing:
        return "Closing";
    case S::Repeating:
        return "Repeating";
    case S::RetryingSleep:
        return "RetryingSleep";
    }
    return "?";
}

LocalDateTime at(int secondOfDay) {
    return {2026, 12, 12, secondOfDay / 3600 % 24, secondOfDay / 60 % 60, secondOfDay % 60, 0};
}

int secondOf(const char* hhmmss) {
    int h = 0, m = 0, s = 0;
    std::sscanf(hhmmss, "%d:%d:%d", &h, &m, &s);
    return h * 3600 + m * 60 + s;
}

std::string clockText(int secondOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600 % 24,
                  secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

class ShutdownTimerTest : public ::testing::Test {
protected:
    S stage() const { return stageOf(timer.timers()).value_or(S::Disarmed); }

    RecordedActions actions;
    ShutdownTimer timer{actions};
};

TEST_F(ShutdownTimerTest, ArmingNormalisesOrRefusesTheTypedTime) {
    struct Case {
        const char* typed;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"22:00", {"timers W--", "armed 22:00"}},
        {"7.30", {"box 07:30", "timers W--", "armed 07:30"}},
        {" 7:30", {"box 07:30", "timers W--", "armed 07:30"}},
        {"", {"refuse Orario inserito non valido... "}},
        {"abc", {"refuse Orario inserito non valido... abc"}},
        {"25:00", {"refuse Orario inserito non valido... 25:00"}},
        {"22:00:00", {"refuse Orario inserito non valido... 22:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RecordedActions recorded;
        ShutdownTimer fresh(recorded);
        fresh.arm(c.typed, at(secondOf("12:00:00")));
        EXPECT_EQ(recorded.asked, c.asked);
        EXPECT_EQ(fresh.armed(), c.asked.size() > 1);
    }
}

TEST_F(ShutdownTimerTest, OneStageOfEachKindAsksForExactlyItsKeysAndRequests) {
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
    EXPECT_EQ(actions.asked, (std::vector<std::string>{"timers ---", "disarmed"}));
}

TEST_F(ShutdownTimerTest, TheKeysAreReadOnceAndAreWellFormed) {
    const ShutdownKeys& keys = shutdownKeys();
    EXPECT_EQ(&keys, &shutdownKeys());
    ASSERT_EQ(keys.closeActiveWindow.size(), 5u);
    EXPECT_TRUE(keys.closeActiveWindow[0].strokes[0].alt);
    for (const auto& k : keys.closeActiveWindow)
        EXPECT_EQ(k.strokes.size(), 1u) << k.text;
}

// Every event in every stage it can happen in, and the stage it leads to; a watcher tick
// matches when the clock is in the armed minute.
TEST_F(ShutdownTimerTest, EveryTransitionOfTheSequence) {
    enum class E { Arm, Refused, Disarm, Tick, Match, ClosingTick, PowerOffTick };
    struct Row {
        S from;
        E event;
        S to;
    };
    const Row rows[] = {
        {S::Disarmed, E::Arm, S::Watching},
        {S::Disarmed, E::Refused, S::Disarmed},
        {S::Disarmed, E::Disarm, S::Disarmed},
        {S::Watching, E::Tick, S::Watching},
        {S::Watching, E::Match, S::Triggered},
        {S::Triggered, E::Tick, S::Triggered},
        {S::Triggered, E::Match, S::Triggered},
        {S::Triggered, E::ClosingTick, S::Closing},
        {S::Closing, E::ClosingTick, S::Closing},
        {S::Closing, E::Tick, S::Closing},
        {S::Closing, E::Match, S::Closing},
        {S::Closing, E::PowerOffTick, S::Repeating},
        {S::Repeating, E::PowerOffTick, S::Repeating},
        {S::Repeating, E::Match, S::Closing},
        {S::Repeating, E::Tick, S::Repeating},
        // Arming again repeats the arming steps and leaves the stages as they are; a refused
        // time leaves everything as it was.
        {S::Watching, E::Arm, S::Watching},
        {S::Triggered, E::Arm, S::Triggered},
        {S::Closing, E::Arm, S::Closing},
        {S::Repeating, E::Arm, S::Repeating},
        {S::Watching, E::Refused, S::Watching},
        {S::Triggered, E::Refused, S::Triggered},
        {S::Closing, E::Refused, S::Closing},
        {S::Repeating, E::Refused, S::Repeating},
        {S::Watching, E::Disarm, S::Disarmed},
        {S::Triggered, E::Disarm, S::Disarmed},
        {S::Closing, E::Disarm, S::Disarmed},
        {S::Repeating, E::Disarm, S::Disarmed},
    };
    const LocalDateTime before = at(secondOf("21:59:30"));
    const LocalDateTime inMinute = at(secondOf("22:00:10"));
    const LocalDateTime after = at(secondOf("22:01:10"));
    // The shortest road to each stage, armed for 22:00.
    auto reach = [&](ShutdownTimer& t, S stage) {
        if (stage == S::Disarmed)
            return;
        t.arm("22:00", before);
        if (stage == S::Watching)
            return;
        t.watcherTick(inMinute);
        if (stage == S::Triggered)
            return;
        t.closingStageTick();
        if (stage == S::Closing)
            return;
        t.powerOffStageTick();
        t.watcherTick(after);
    };
    for (const Row& row : rows) {
        RecordedActions recorded;
        ShutdownTimer t(recorded);
        reach(t, row.from);
        ASSERT_EQ(stageOf(t.timers()), row.from) << name(row.from);
        switch (row.event) {
        case E::Arm:
            t.arm("22:00", inMinute);
            break;
        case E::Refused:
            t.arm("23:75", inMinute);
            break;
        case E::Disarm:
            t.disarm();
            break;
        case E::Tick:
            t.watcherTick(after);
            break;
        case E::Match:
            t.watcherTick(inMinute);
            break;
        case E::ClosingTick:
            t.closingStageTick();
            break;
        case E::PowerOffTick:
            t.powerOffStageTick();
            break;
        }
        EXPECT_EQ(stageOf(t.timers()), row.to)
            << name(row.from) << ", event " << static_cast<int>(row.event);
        EXPECT_EQ(recorded.timers, t.timers()) << "the window's timers follow the stage";
    }
}

TEST_F(ShutdownTimerTest, OnlySixCombinationsOfTheTimersAreStages) {
    int stages = 0;
    for (int bits = 0; bits < 16; ++bits) {
        const ShutdownTimers t{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        if (stageOf(t))
            ++stages;
        else
            EXPECT_FALSE(t.watcher && !t.sleepRetryStage)
                << "a stage runs only from an armed watcher";
    }
    EXPECT_EQ(stages, 6);
}

TEST_F(ShutdownTimerTest, TheWatchedMinuteFollowsTheBoxWhileArmedOnly) {
    timer.arm("22:00", at(secondOf("21:00:00")));
    timer.watcherTick(at(secondOf("21:59:59")));
    EXPECT_EQ(stage(), S::Watching);
    timer.shutdownTimeEdited("21:59", at(secondOf("21:59:59")));
    EXPECT_EQ(timer.watchedMinute(), 21 * 60 + 59);
    timer.watcherTick(at(secondOf("21:59:59")));
    EXPECT_EQ(stage(), S::Triggered);
    timer.disarm();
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
    timer.shutdownTimeEdited("21:59", at(secondOf("21:59:00")));
    timer.watcherTick(at(secondOf("21:59:00")));
    EXPECT_EQ(stage(), S::Disarmed) << "an edit while disarmed arms nothing";
}

// Something the user does at a moment of the clock.
struct Action {
    const char* at; // HH:MM:SS
    enum { Arm, Edit, Disarm } what;
    const char* text = ""; // the box's text for Arm and Edit
};

// Runs the actions and ticks the watcher once a second, as it runs while the window shows, for
// `minutes`; records each notice change as "HH:MM:SS warn N for HH:MM" or "withdraw".
std::vector<std::string> warningsOf(const std::vector<Action>& actions, int minutes) {
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    std::vector<std::string> seen;
    auto record = [&](int second) {
        for (const std::string& a : recorded.asked)
            if (a.rfind("warn", 0) == 0 || a == "withdraw")
                seen.push_back(clockText(second) + " " + a);
        recorded.asked.clear();
    };
    const int start = secondOf(actions.front().at);
    for (int second = start; second < start + minutes * 60; ++second) {
        const LocalDateTime now = at(second);
        for (const Action& action : actions) {
            if (secondOf(action.at) != second % 86400)
                continue;
            if (action.what == Action::Arm)
                timer.arm(action.text, now);
            else if (action.what == Action::Edit)
                timer.shutdownTimeEdited(action.text, now);
            else
                timer.disarm();
        }
        timer.watcherTick(now);
        record(second);
    }
    return seen;
}

TEST(ShutdownWarnings, WarnFiveMinutesAndOneMinuteAheadOfTheWatchedMinute) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        int minutes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"armed early: both warnings",
         {{"21:50:30", Action::Arm, "22:00"}},
         12,
         {"21:55:00 warn 5 for 22:00", "21:59:00 warn 1 for 22:00"}},
        {"over midnight",
         {{"23:50:10", Action::Arm, "00:02"}},
         14,
         {"23:57:00 warn 5 for 00:02", "00:01:00 warn 1 for 00:02"}},
        {"armed inside the five-minute warning's minute: its moment has passed",
         {{"21:55:01", Action::Arm, "22:00"}},
         6,
         {"21:59:00 warn 1 for 22:00"}},
        {"armed less than five minutes ahead",
         {{"21:57:40", Action::Arm, "22:00"}},
         4,
         {"21:59:00 warn 1 for 22:00"}},
        {"armed in the last minute: nothing", {{"21:59:00", Action::Arm, "22:00"}}, 2, {}},
        {"armed inside the switch-off minute: nothing",
         {{"22:00:30", Action::Arm, "22:00"}},
         20,
         {}},
        {"disarmed between the warnings",
         {{"21:50:00", Action::Arm, "22:00"}, {"21:57:00", Action::Disarm}},
         12,
         {"21:55:00 warn 5 for 22:00"}},
        {"re-armed for another time: afresh, the old warning withdrawn",
         {{"21:50:00", Action::Arm, "22:00"}, {"21:56:20", Action::Arm, "22:10"}},
         20,
         {"21:55:00 warn 5 for 22:00", "21:56:20 withdraw", "22:05:00 warn 5 for 22:10",
          "22:09:00 warn 1 for 22:10"}},
        {"re-armed for the same time: the shown warning stays, none repeats",
         {{"21:50:00", Action::Arm, "22:00"}, {"21:55:30", Action::Arm, "22:00"}},
         10,
         {"21:55:00 warn 5 for 22:00", "21:59:00 warn 1 for 22:00"}},
        {"the box edited while armed counts from the edit",
         {{"21:50:00", Action::Arm, "22:00"}, {"21:55:40", Action::Edit, "21:58"}},
         10,
         {"21:55:00 warn 5 for 22:00", "21:55:40 withdraw", "21:57:00 warn 1 for 21:58"}},
        {"a text the watcher never matches warns of nothing",
         {{"21:50:00", Action::Arm, "22:00"}, {"21:50:01", Action::Edit, "7:30"}},
         10,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(warningsOf(c.actions, c.minutes), c.expected);
    }
}

TEST(ShutdownWarnings, TextsAnnounceTheTimeAndTheMinutesLeft) {
    const ShutdownWarning five = shutdownWarning("22:00", 5);
    EXPECT_EQ(five.title, "Spegnimento alle 22:00");
    EXPECT_EQ(five.body, "Il computer si spegnerà tra 5 minuti.");
    EXPECT_FALSE(five.urgent);
    const ShutdownWarning one = shutdownWarning("22:00", 1);
    EXPECT_EQ(one.body, "Il computer si spegnerà tra 1 minuto.");
    EXPECT_TRUE(one.urgent);
}

} // namespace
} // namespace nuvra
