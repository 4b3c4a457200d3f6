#include "core/palette.h"
#include "core/shutdown_commands.h"
#include "shutdown_state_table.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using fake::Trace;
using fake::TraceEntry;
using ::testing::ElementsAre;

constexpr LocalDateTime TwoSecondsBeforeTen{2026, 12, 12, 21, 59, 58, 0};

// The window armed for 22:00 two seconds before, with every handler the toolkit runs checked
// against the transition table: the state the timer flags show afterwards must be the one the
// table gives for that event.
class ShutdownSequence : public WindowTest {
protected:
    ShutdownSequence() : WindowTest(TwoSecondsBeforeTen) {}

    void SetUp() override {
        start();
        toolkit.setObserver([this](const std::string& handler) { checkTransition(handler); });
    }

    ShutdownState state() const {
        const auto s = stateOf(
            {form->Timer1.enabled(), form->Timerchiu1.enabled(), form->Timerchiu2.enabled()});
        EXPECT_TRUE(s.has_value()) << "impossible combination of timer flags";
        return s.value_or(ShutdownState::Disarmed);
    }

    void arm(const std::string& at) {
        form->Text1.setText(at);
        toolkit.click("Command1");
    }

    std::vector<TraceEntry> only(const std::string& kind) const {
        std::vector<TraceEntry> out;
        for (const auto& e : services.trace)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    int transitionsChecked = 0;

private:
    void checkTransition(const std::string& handler) {
        std::optional<ShutdownEvent> event;
        if (handler == "Command1_Click")
            event =
                services.trace.size() > m_tracedBefore && services.trace.back().kind == "message"
                    ? ShutdownEvent::RefusedArmClick
                    : ShutdownEvent::ArmClick;
        else if (handler == "Command2_Click" && m_previous != ShutdownState::Disarmed)
            event = ShutdownEvent::DisarmClick;
        else if (handler == "Timer1_Timer")
            event = form->Text1.text() == form->Text3.text() ? ShutdownEvent::WatcherMatch
                                                             : ShutdownEvent::WatcherTick;
        else if (handler == "Timerchiu1_Timer")
            event = ShutdownEvent::FirstStageTick;
        else if (handler == "Timerchiu2_Timer")
            event = ShutdownEvent::SecondStageTick;
        const ShutdownState now = state();
        if (event) {
            const auto expected = nextState(m_previous, *event);
            EXPECT_TRUE(expected.has_value()) << handler << " in " << name(m_previous);
            if (expected) {
                EXPECT_EQ(name(now), name(*expected)) << handler << " from " << name(m_previous);
            }
            ++transitionsChecked;
        } else {
            EXPECT_EQ(now, m_previous) << handler << " changed the shutdown state";
        }
        m_previous = now;
        m_tracedBefore = services.trace.size();
    }

    ShutdownState m_previous = ShutdownState::Disarmed;
    std::size_t m_tracedBefore = 0;
};

TEST_F(ShutdownSequence, TheArmedEveningFromArmingToOneMinuteAfter) {
    arm("22:00");
    EXPECT_EQ(form->Me.caption(), "Spengo alle 22:00");
    EXPECT_EQ(form->Me.windowState(), WindowState::Minimized);
    EXPECT_EQ(form->Command1.backColor(), Red);
    EXPECT_TRUE(form->Command2.visible());
    EXPECT_EQ(state(), ShutdownState::Watching);

    toolkit.advance(1999);
    EXPECT_EQ(state(), ShutdownState::Watching);
    EXPECT_TRUE(only("power-off").empty());
    toolkit.advance(1); // 22:00:00.000: the watcher's tick matches
    EXPECT_EQ(state(), ShutdownState::Triggered);

    toolkit.advance(500); // 22:00:00.500: the first stage runs
    EXPECT_EQ(state(), ShutdownState::Closing);
    const Trace firstStage(services.trace.begin(), services.trace.end());
    EXPECT_THAT(firstStage,
                ElementsAre(TraceEntry{2500, "keys", "%{F}"}, TraceEntry{2500, "keys", "{Up}"},
                            TraceEntry{2500, "keys", "{Enter}"}, TraceEntry{2500, "keys", "{Tab}"},
                            TraceEntry{2500, "keys", "{Enter}"},
                            TraceEntry{2500, "power-off", ""}));

    toolkit.advance(500); // 22:00:01.000: the first stage again, then the second stage
    EXPECT_EQ(state(), ShutdownState::Repeating);
    toolkit.advance(20); // the watcher, still in the minute, re-enables the first stage
    EXPECT_EQ(state(), ShutdownState::Closing);

    toolkit.advance(67'000 - 3020); // to 22:01:05.000
    EXPECT_EQ(state(), ShutdownState::Repeating);
    EXPECT_EQ(form->Text3.text(), "22:01");
    // Two first-stage starts, then three per second-stage tick from 22:00:01 to 22:01:05.
    const auto starts = only("power-off");
    EXPECT_EQ(starts.size(), 2u + 3u * 129u);
    EXPECT_EQ(starts.back().ms, 67'000);
    EXPECT_EQ(only("keys").size(), 10u); // waited-for key texts: the two first stages only
    EXPECT_EQ(only("keys-nowait").size(), 2u * 3u * 129u);
    EXPECT_GT(transitionsChecked, 3000);
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ShutdownSequence, DisarmingStopsEveryStateAtOnce) {
    struct Case {
        const char* name;
        std::int64_t armedFor; // ms after arming
        ShutdownState before;
    };
    const Case cases[] = {
        {"watching", 1000, ShutdownState::Watching},
        {"triggered", 2100, ShutdownState::Triggered},
        {"closing", 2600, ShutdownState::Closing},
        {"repeating", 3010, ShutdownState::Repeating},
        {"repeating after the minute", 70'000, ShutdownState::Repeating},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        time.setWallClock(TwoSecondsBeforeTen);
        arm("22:00");
        toolkit.advance(c.armedFor);
        ASSERT_EQ(state(), c.before);
        toolkit.click("Command2");
        EXPECT_EQ(state(), ShutdownState::Disarmed);
        EXPECT_EQ(form->Command1.backColor(), Green);
        EXPECT_FALSE(form->Command2.visible());
        // The caption and the window state stay as arming left them.
        EXPECT_EQ(form->Me.caption(), "Spengo alle 22:00");
        const std::size_t traced = services.trace.size();
        toolkit.advance(10'000);
        EXPECT_EQ(services.trace.size(), traced);
    }
}

TEST_F(ShutdownSequence, ArmingAgainOnlyTakesTheNewCaption) {
    arm("22:00");
    toolkit.advance(2600);
    ASSERT_EQ(state(), ShutdownState::Closing);
    form->Text1.setText("23:15");
    toolkit.click("Command1");
    EXPECT_EQ(state(), ShutdownState::Closing);
    EXPECT_EQ(form->Me.caption(), "Spengo alle 23:15");
    toolkit.click("Command2");
    EXPECT_EQ(state(), ShutdownState::Disarmed);
}

TEST_F(ShutdownSequence, DisarmWithNothingArmedOnlyHidesTheButton) {
    form->Command2.setVisible(true);
    toolkit.click("Command2");
    EXPECT_FALSE(form->Command2.visible());
    EXPECT_EQ(form->Command1.backColor(), Green);
}

TEST_F(ShutdownSequence, ArmingInTheStartUpMinuteTriggersAtOnce) {
    // Text1 still holds the HH:MM of start-up.
    toolkit.click("Command1");
    toolkit.advance(20);
    EXPECT_EQ(state(), ShutdownState::Triggered);
    toolkit.advance(500);
    EXPECT_EQ(only("power-off").size(), 1u);
}

TEST_F(ShutdownSequence, AClockSetPastTheMinuteSkipsItUntilTomorrow) {
    arm("22:00");
    toolkit.advance(1000);
    time.setWallClock({2026, 12, 12, 22, 1, 30, 0});
    toolkit.advance(10 * 60'000);
    EXPECT_EQ(state(), ShutdownState::Watching);
    EXPECT_TRUE(only("power-off").empty());
    time.setWallClock({2026, 12, 13, 21, 59, 59, 990});
    toolkit.advance(40);
    EXPECT_EQ(state(), ShutdownState::Triggered);
}

TEST_F(ShutdownSequence, TextsThatCanNeverMatchAreRefusedWithAWarning) {
    struct Case {
        const char* typed;
        const char* armedAs; // null: refused
    };
    const Case cases[] = {
        {"7.30", "07:30"}, {" 7:30", "07:30"}, {"22:00", "22:00"},
        {"", nullptr},     {"abc", nullptr},   {"25:00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        arm(c.typed);
        if (c.armedAs) {
            EXPECT_EQ(form->Text1.text(), c.armedAs);
            EXPECT_EQ(form->Me.caption(), std::string("Spengo alle ") + c.armedAs);
            EXPECT_EQ(state(), ShutdownState::Watching);
            EXPECT_TRUE(only("message").empty());
            toolkit.click("Command2");
        } else {
            EXPECT_EQ(state(), ShutdownState::Disarmed);
            EXPECT_EQ(form->Command1.backColor(), Green);
            EXPECT_EQ(
                services.trace.back(),
                (TraceEntry{time.elapsedMs(), "message",
                            std::string("Nuvra (48): Orario inserito non valido... ") + c.typed}));
        }
    }
}

TEST_F(ShutdownSequence, ExitWhileArmedEndsWithoutAShutdown) {
    arm("22:00");
    toolkit.chooseMenu("mnuExit");
    EXPECT_TRUE(toolkit.closed());
    toolkit.advance(10'000);
    EXPECT_TRUE(only("power-off").empty());
}

} // namespace
} // namespace nuvra::test
