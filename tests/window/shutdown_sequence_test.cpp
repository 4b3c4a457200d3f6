#include "core/palette.h"
#include "core/shutdown_timer.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using fake::Trace;
using fake::TraceEntry;
using ::testing::ElementsAre;

constexpr LocalDateTime TwoSecondsBeforeTen{2026, 12, 12, 21, 59, 58, 0};

// The window armed for 22:00 two seconds before, with every handler the toolkit runs checked:
// the window's four timers must run exactly as the shutdown timer's stage says.
class ShutdownSequence : public WindowTest {
protected:
    ShutdownSequence() : WindowTest(TwoSecondsBeforeTen) {}

    void SetUp() override {
        start();
        toolkit.setObserver([this](const std::string&) { checkTimers(); });
    }

    ShutdownTimers timers() const {
        return {form->shutdownWatcher.enabled(), form->closingStageTimer.enabled(),
                form->powerOffStageTimer.enabled(), form->sleepRetryTimer.enabled()};
    }

    ShutdownStage state() const {
        const auto s = stageOf(timers());
        EXPECT_TRUE(s.has_value()) << "impossible combination of timer flags";
        return s.value_or(ShutdownStage::Disarmed);
    }

    void arm(const std::string& at) {
        form->shutdownTimeBox.setText(at);
        toolkit.click("armButton");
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
    void checkTimers() {
        EXPECT_EQ(timers(), form->shutdownTimer().timers());
        EXPECT_TRUE(stageOf(timers()).has_value());
        ++transitionsChecked;
    }
};

TEST_F(ShutdownSequence, TheArmedEveningFromArmingToOneMinuteAfter) {
    arm("22:00");
    EXPECT_EQ(form->window.caption(), "Spengo alle 22:00");
    EXPECT_EQ(form->window.windowState(), WindowState::Minimized);
    EXPECT_EQ(form->armButton.backColor(), Red);
    EXPECT_TRUE(form->disarmButton.visible());
    EXPECT_EQ(state(), ShutdownStage::Watching);

    toolkit.advance(1999);
    EXPECT_EQ(state(), ShutdownStage::Watching);
    EXPECT_TRUE(only("power-off").empty());
    toolkit.advance(1); // 22:00:00.000: the watcher's tick matches
    EXPECT_EQ(state(), ShutdownStage::Triggered);

    toolkit.advance(500); // 22:00:00.500: the first stage runs
    EXPECT_EQ(state(), ShutdownStage::Closing);
    const Trace firstStage(services.trace.begin(), services.trace.end());
    EXPECT_THAT(firstStage,
                ElementsAre(TraceEntry{2500, "keys", "%{F}"}, TraceEntry{2500, "keys", "{Up}"},
                            TraceEntry{2500, "keys", "{Enter}"}, TraceEntry{2500, "keys", "{Tab}"},
                            TraceEntry{2500, "keys", "{Enter}"},
                            TraceEntry{2500, "power-off", ""}));

    toolkit.advance(500); // 22:00:01.000: the first stage again, then the second stage
    EXPECT_EQ(state(), ShutdownStage::Repeating);
    toolkit.advance(20); // the watcher, still in the minute, re-enables the first stage
    EXPECT_EQ(state(), ShutdownStage::Closing);

    toolkit.advance(67'000 - 3020); // to 22:01:05.000
    EXPECT_EQ(state(), ShutdownStage::Repeating);
    EXPECT_EQ(form->clockTimeBox.text(), "22:01");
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
        ShutdownStage before;
    };
    const Case cases[] = {
        {"watching", 1000, ShutdownStage::Watching},
        {"triggered", 2100, ShutdownStage::Triggered},
        {"closing", 2600, ShutdownStage::Closing},
        {"repeating", 3010, ShutdownStage::Repeating},
        {"repeating after the minute", 70'000, ShutdownStage::Repeating},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        time.setWallClock(TwoSecondsBeforeTen);
        arm("22:00");
        toolkit.advance(c.armedFor);
        ASSERT_EQ(state(), c.before);
        toolkit.click("disarmButton");
        EXPECT_EQ(state(), ShutdownStage::Disarmed);
        EXPECT_EQ(form->armButton.backColor(), Green);
        EXPECT_FALSE(form->disarmButton.visible());
        // The caption and the window state stay as arming left them.
        EXPECT_EQ(form->window.caption(), "Spengo alle 22:00");
        const std::size_t traced = services.trace.size();
        toolkit.advance(10'000);
        EXPECT_EQ(services.trace.size(), traced);
    }
}

// From every stage the sequence stops, and the box, the caption and the watcher move on by ten
// minutes.
TEST_F(ShutdownSequence, SnoozeStopsEveryStateAndArmsTenMinutesLater) {
    struct Case {
        const char* name;
        std::int64_t armedFor; // ms after arming
        ShutdownStage before;
    };
    const Case cases[] = {
        {"watching", 1000, ShutdownStage::Watching},
        {"triggered", 2100, ShutdownStage::Triggered},
        {"closing", 2600, ShutdownStage::Closing},
        {"repeating", 3010, ShutdownStage::Repeating},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        time.setWallClock(TwoSecondsBeforeTen);
        arm("22:00");
        toolkit.advance(c.armedFor);
        ASSERT_EQ(state(), c.before);
        form->onSnoozeChosen();
        EXPECT_EQ(state(), ShutdownStage::Watching);
        EXPECT_EQ(form->shutdownTimeBox.text(), "22:10");
        EXPECT_EQ(form->window.caption(), "Spengo alle 22:10");
        EXPECT_EQ(form->armButton.backColor(), Red);
        const std::size_t traced = services.trace.size();
        toolkit.advance(9 * 60'000);
        EXPECT_EQ(services.trace.size(), traced) << "nothing until 22:10";
        toolkit.advance(2000 + 60'000 - c.armedFor); // to 22:10:00.000
        EXPECT_EQ(state(), ShutdownStage::Triggered);
        toolkit.click("disarmButton");
    }
}

TEST_F(ShutdownSequence, ArmingAgainOnlyTakesTheNewCaption) {
    arm("22:00");
    toolkit.advance(2600);
    ASSERT_EQ(state(), ShutdownStage::Closing);
    form->shutdownTimeBox.setText("23:15");
    toolkit.click("armButton");
    EXPECT_EQ(state(), ShutdownStage::Closing);
    EXPECT_EQ(form->window.caption(), "Spengo alle 23:15");
    toolkit.click("disarmButton");
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
}

TEST_F(ShutdownSequence, DisarmWithNothingArmedOnlyHidesTheButton) {
    form->disarmButton.setVisible(true);
    toolkit.click("disarmButton");
    EXPECT_FALSE(form->disarmButton.visible());
    EXPECT_EQ(form->armButton.backColor(), Green);
}

TEST_F(ShutdownSequence, ArmingInTheStartUpMinuteTriggersAtOnce) {
    // shutdownTimeBox still holds the HH:MM of start-up.
    toolkit.click("armButton");
    toolkit.advance(20);
    EXPECT_EQ(state(), ShutdownStage::Triggered);
    toolkit.advance(500);
    EXPECT_EQ(only("power-off").size(), 1u);
}

TEST_F(ShutdownSequence, AClockSetPastTheMinuteSkipsItUntilTomorrow) {
    arm("22:00");
    toolkit.advance(1000);
    time.setWallClock({2026, 12, 12, 22, 1, 30, 0});
    toolkit.advance(10 * 60'000);
    EXPECT_EQ(state(), ShutdownStage::Watching);
    EXPECT_TRUE(only("power-off").empty());
    time.setWallClock({2026, 12, 13, 21, 59, 59, 990});
    toolkit.advance(40);
    EXPECT_EQ(state(), ShutdownStage::Triggered);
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
            EXPECT_EQ(form->shutdownTimeBox.text(), c.armedAs);
            EXPECT_EQ(form->window.caption(), std::string("Spengo alle ") + c.armedAs);
            EXPECT_EQ(state(), ShutdownStage::Watching);
            EXPECT_TRUE(only("message").empty());
            toolkit.click("disarmButton");
        } else {
            EXPECT_EQ(state(), ShutdownStage::Disarmed);
            EXPECT_EQ(form->armButton.backColor(), Green);
            EXPECT_EQ(services.trace.back(),
                      (TraceEntry{time.elapsedMs(), "message",
                                  std::string("Nuvra: Orario inserito non valido... ") + c.typed}));
        }
    }
}

TEST_F(ShutdownSequence, ExitWhileArmedEndsWithoutAShutdown) {
    arm("22:00");
    toolkit.chooseMenu("exitItem");
    EXPECT_TRUE(toolkit.closed());
    toolkit.advance(10'000);
    EXPECT_TRUE(only("power-off").empty());
}

TEST_F(ShutdownSequence, RestartingAsksToRestartWhereTheSwitchOffWouldBe) {
    form->onActionChosen(ShutdownAction::Reboot);
    arm("22:00");
    EXPECT_EQ(form->window.caption(), "Riavvio alle 22:00");
    toolkit.advance(2500); // 22:00:00.500: the first stage
    EXPECT_THAT(only("reboot"), ElementsAre(TraceEntry{2500, "reboot", ""}));
    EXPECT_EQ(only("keys").size(), 5u);
    toolkit.advance(60'000);
    EXPECT_TRUE(only("power-off").empty());
    EXPECT_GT(only("reboot").size(), 4u) << "asked again as the power-off is";
}

// No keys reach the windows; the request goes out once, at the minute, and a machine that takes
// it wakes to a disarmed clock whose caption no longer announces the time.
TEST_F(ShutdownSequence, ASuspendTakenDisarmsTheClock) {
    const std::string unarmedCaption = form->window.caption();
    form->onActionChosen(ShutdownAction::Suspend);
    arm("22:00");
    EXPECT_EQ(form->window.caption(), "Sospendo alle 22:00");
    toolkit.advance(2000);
    EXPECT_THAT(services.trace, ElementsAre(TraceEntry{2000, "suspend", "accepted"}));
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
    EXPECT_EQ(form->window.caption(), unarmedCaption);
    EXPECT_EQ(form->armButton.backColor(), Green);
    EXPECT_FALSE(form->disarmButton.visible());
    toolkit.advance(15 * 60'000);
    EXPECT_EQ(services.trace.size(), 1u);
}

TEST_F(ShutdownSequence, ARefusedHibernateIsAskedEveryHalfMinuteForTenMinutes) {
    services.acceptSleep = false;
    form->onActionChosen(ShutdownAction::Hibernate);
    arm("22:00");
    toolkit.advance(30 * 60'000);
    const std::vector<TraceEntry> asked = only("hibernate");
    ASSERT_EQ(asked.size(), 21u);
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].ms, 2000 + static_cast<std::int64_t>(i) * 30'000);
    EXPECT_EQ(services.trace.size(), asked.size()) << "no keys, nothing else";
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
    EXPECT_EQ(form->armButton.backColor(), Green);
}

TEST_F(ShutdownSequence, TheActionCannotChangeWhileArmed) {
    arm("22:00");
    form->onActionChosen(ShutdownAction::Suspend);
    toolkit.advance(3000);
    EXPECT_FALSE(only("power-off").empty());
    EXPECT_TRUE(only("suspend").empty());
}

} // namespace
} // namespace nuvra::test
