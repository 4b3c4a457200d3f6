// When the warnings before the switch-off come, driven through the shutdown timer a second at a
// time, and what they say.

#include "clock_seconds.h"
#include "core/shutdown_timer.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra {
namespace {

using test::at;
using test::clockText;
using test::secondOf;

// Something the user does at a moment of the clock.
struct Action {
    // Matched against the simulated second taken modulo a day, so the same clock text still works
    // after midnight.
    const char* at; // HH:MM:SS
    // Arm and Edit pass the text to arm and shutdownTimeEdited; Disarm ignores it.
    enum { Arm, Edit, Disarm } what;
    const char* text = ""; // the box's text for Arm and Edit
};

// Runs the actions and ticks the watcher once a second, as it runs while the window shows, for
// `minutes`; records each notice change as "HH:MM:SS warn N for HH:MM" or "withdraw".
std::vector<std::string> warningsOf(const std::vector<Action>& actions, int minutes) {
    // The timer reports each request to recorded.asked as text; only warnings and withdrawals are
    // kept here.
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    std::vector<std::string> seen;
    // rfind from position 0 tests only whether the request starts with warn.
    auto record = [&](int second) {
        for (const std::string& a : recorded.asked)
            if (a.rfind("warn", 0) == 0 || a == "withdraw")
                seen.push_back(clockText(second) + " " + a);
        // Clearing each second stamps every request with the second it was made in.
        recorded.asked.clear();
    };
    // The run begins at the first listed action's second.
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
        // A second's actions go before its tick, so a re-arm and whatever the tick does about it
        // share one timestamp, as with the withdrawal at 21:56:20.
        timer.watcherTick(now);
        record(second);
    }
    return seen;
}

// Warnings come at the start of the minute five and one minute before the watched minute; one
// whose moment has passed when armed is skipped, not sent late, and re-arming or editing to
// another time withdraws the shown warning and starts afresh.
TEST(ShutdownWarnings, WarnFiveMinutesAndOneMinuteAheadOfTheWatchedMinute) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        int minutes;
        std::vector<std::string> expected;
    };
    // Armed at 21:50:30 for 22:00 and run 12 minutes, to 22:02:29, the ticks at 21:55:00 and
    // 21:59:00 warn; over midnight the same offsets land at 23:57 and 00:01.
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

// The one-minute warning is urgent and uses the singular minuto.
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
