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

    StageTimers timers() const {
        return {clockWindow->shutdownWatcher.enabled(), clockWindow->closingStageTimer.enabled(),
                clockWindow->powerOffStageTimer.enabled(), clockWindow->sleepRetryTimer.enabled()};
    }

    ShutdownStage state() const {
        EXPECT_EQ(timers(), timersOf(clockWindow->shutdownTimer().stage()));
        return clockWindow->shutdownTimer().stage();
    }

    void arm(const std::string& at) {
        clockWindow->shutdownTimeBox.setText(at);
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
        EXPECT_EQ(timers(), timersOf(clockWindow->shutdownTimer().stage()));
        ++transitionsChecked;
    }
};

TEST_F(ShutdownSequence, TheArmedEveningFromArmingToOneMinuteAfter) {
    arm("22:00");
    EXPECT_EQ(clockWindow->window.caption(), "Spengo alle 22:00");
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    EXPECT_EQ(clockWindow->armButton.backColor(), Red);
    EXPECT_TRUE(clockWindow->disarmButton.visible());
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
        EXPECT_EQ(clockWindow->armButton.backColor(), Green);
        EXPECT_FALSE(clockWindow->disarmButton.visible());
        // The caption and the window state stay as arming left them.
        EXPECT_EQ(clockWindow->window.caption(), "Spengo alle 22:00");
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
        clockWindow->onSnoozeChosen();
        EXPECT_EQ(state(), ShutdownStage::Watching);
        EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "22:10");
        EXPECT_EQ(clockWindow->window.caption(), "Spengo alle 22:10");
        EXPECT_EQ(clockWindow->armButton.backColor(), Red);
        const std::size_t traced = services.trace.size();
        toolkit.advance(9 * 60'000);
        EXPECT_EQ(services.trace.size(), traced) << "nothing until 22:10";
        toolkit.advance(2000 + 60'000 - c.armedFor); // to 22:10:00.000
        EXPECT_EQ(state(), ShutdownStage::Triggered);
        toolkit.click("disarmButton");
    }
}

// Arming while the sequence runs ends it: the new time is the one that comes, and nothing more
// is asked for until then.
TEST_F(ShutdownSequence, ArmingAgainEndsTheRunningSequenceAndArmsAfresh) {
    arm("22:00");
    toolkit.advance(2600);
    ASSERT_EQ(state(), ShutdownStage::Closing);
    clockWindow->shutdownTimeBox.setText("23:15");
    toolkit.click("armButton");
    EXPECT_EQ(state(), ShutdownStage::Watching);
    EXPECT_EQ(clockWindow->window.caption(), "Spengo alle 23:15");
    const std::size_t asked = services.trace.size();
    toolkit.advance(60'000);
    EXPECT_EQ(services.trace.size(), asked) << "no key and no power-off request after";
    toolkit.click("disarmButton");
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
}

TEST_F(ShutdownSequence, DisarmWithNothingArmedOnlyHidesTheButton) {
    clockWindow->disarmButton.setVisible(true);
    toolkit.click("disarmButton");
    EXPECT_FALSE(clockWindow->disarmButton.visible());
    EXPECT_EQ(clockWindow->armButton.backColor(), Green);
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
            EXPECT_EQ(clockWindow->shutdownTimeBox.text(), c.armedAs);
            EXPECT_EQ(clockWindow->window.caption(), std::string("Spengo alle ") + c.armedAs);
            EXPECT_EQ(state(), ShutdownStage::Watching);
            EXPECT_TRUE(only("message").empty());
            toolkit.click("disarmButton");
        } else {
            EXPECT_EQ(state(), ShutdownStage::Disarmed);
            EXPECT_EQ(clockWindow->armButton.backColor(), Green);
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
    clockWindow->onActionChosen(ShutdownAction::Reboot);
    arm("22:00");
    EXPECT_EQ(clockWindow->window.caption(), "Riavvio alle 22:00");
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
    const std::string unarmedCaption = clockWindow->window.caption();
    clockWindow->onActionChosen(ShutdownAction::Suspend);
    arm("22:00");
    EXPECT_EQ(clockWindow->window.caption(), "Sospendo alle 22:00");
    toolkit.advance(2000);
    EXPECT_THAT(services.trace, ElementsAre(TraceEntry{2000, "suspend", "accepted"}));
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
    EXPECT_EQ(clockWindow->window.caption(), unarmedCaption);
    EXPECT_EQ(clockWindow->armButton.backColor(), Green);
    EXPECT_FALSE(clockWindow->disarmButton.visible());
    toolkit.advance(15 * 60'000);
    EXPECT_EQ(services.trace.size(), 1u);
}

TEST_F(ShutdownSequence, ARefusedHibernateIsAskedEveryHalfMinuteForTenMinutes) {
    services.acceptSleep = false;
    clockWindow->onActionChosen(ShutdownAction::Hibernate);
    arm("22:00");
    toolkit.advance(30 * 60'000);
    const std::vector<TraceEntry> asked = only("hibernate");
    ASSERT_EQ(asked.size(), 21u);
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].ms, 2000 + static_cast<std::int64_t>(i) * 30'000);
    EXPECT_EQ(services.trace.size(), asked.size()) << "no keys, nothing else";
    EXPECT_EQ(state(), ShutdownStage::Disarmed);
    EXPECT_EQ(clockWindow->armButton.backColor(), Green);
}

TEST_F(ShutdownSequence, TheActionCannotChangeWhileArmed) {
    arm("22:00");
    clockWindow->onActionChosen(ShutdownAction::Suspend);
    toolkit.advance(3000);
    EXPECT_FALSE(only("power-off").empty());
    EXPECT_TRUE(only("suspend").empty());
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// What comes while the closing stage waits for its keys to be taken (a slow display) waits for
// the tick to end, and the tick lets it go before it asks for the power-off: the stage table holds,
// and after a disarm, a snooze, a new arming or the close no key is typed and nothing is asked.
// The window's close box cannot wait; the tick finds its stage gone when the wait comes back.
struct Window {
    fake::FakeToolkit& toolkit;
    fake::FakeServices& services;
    ClockWindow& clockWindow;
};

struct AwaitedKeysCase {
    const char* what;
    std::function<void(Window)> deliver;
    ShutdownStage stage;
    const char* caption;
    // Closed in the armed minute before it was asked for, the power-off is asked for on the
    // way out: the closing keys may be what closed the clock's own window.
    std::size_t powerOffs = 0;
};

std::function<void(Window)> viaDispatch(const char* name, std::function<void(Window)> body) {
    return
        [name, body](Window w) { w.toolkit.handlerDispatch().run(name, [w, body] { body(w); }); };
}

const AwaitedKeysCase awaitedKeysCases[] = {
    {"Disattiva", [](Window w) { w.toolkit.click("disarmButton"); }, ShutdownStage::Disarmed,
     "Spengo alle 22:00"},
    {"snooze", viaDispatch("snooze", [](Window w) { w.clockWindow.onSnoozeChosen(); }),
     ShutdownStage::Watching, "Spengo alle 22:10"},
    {"another start arms",
     viaDispatch("arm",
                 [](Window w) {
                     EXPECT_EQ(w.services.session.arm("23:30", "reboot", ArmKind::Time),
                               std::nullopt);
                 }),
     ShutdownStage::Watching, "Riavvio alle 23:30"},
    {"File > Esci", [](Window w) { w.toolkit.chooseMenu("exitItem"); }, ShutdownStage::Ended,
     "Spengo alle 22:00", 1},
    {"the close box", [](Window w) { w.toolkit.clickWindowCloseButton(); }, ShutdownStage::Ended,
     "Spengo alle 22:00", 1},
};

class ClosingKeysAwaited : public ShutdownSequence, public ::testing::WithParamInterface<int> {};

TEST_P(ClosingKeysAwaited, TheStageTableHoldsAndNothingIsAskedAfter) {
    const AwaitedKeysCase& c = awaitedKeysCases[GetParam()];
    SCOPED_TRACE(c.what);
    arm("22:00");
    toolkit.advance(2000);
    ASSERT_EQ(state(), ShutdownStage::Triggered);
    // The second key's wait.
    services.whileKeysAwaited = [&] {
        services.whileKeysAwaited = [&] { c.deliver({toolkit, services, *clockWindow}); };
    };
    toolkit.advance(600);
    EXPECT_EQ(clockWindow->shutdownTimer().stage(), c.stage);
    EXPECT_EQ(only("keys").size(), 2u);
    EXPECT_EQ(only("power-off").size(), c.powerOffs);
    EXPECT_TRUE(only("reboot").empty());
    EXPECT_EQ(clockWindow->window.caption(), c.caption);
    toolkit.advance(10'000);
    EXPECT_EQ(only("keys").size(), 2u) << "no key after";
    EXPECT_TRUE(only("keys-nowait").empty());
    EXPECT_EQ(only("power-off").size(), c.powerOffs) << "no power-off request after";
    EXPECT_EQ(toolkit.failures(), "");
}

INSTANTIATE_TEST_SUITE_P(EachEvent, ClosingKeysAwaited,
                         ::testing::Range(0, static_cast<int>(std::size(awaitedKeysCases))));

} // namespace
} // namespace nuvra::test
