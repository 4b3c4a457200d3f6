// What another start of the program asks of the running clock: arming as if typed in the box,
// disarming, and the state the session is told.

#include "window_fixture.h"

namespace nuvra::test {
namespace {

class SessionRequests : public WindowTest {
protected:
    std::optional<std::string> arm(const std::string& time, const std::string& action = "") {
        return services.session.arm(time, action, ArmKind::Time);
    }
    int messages() const {
        return static_cast<int>(std::count_if(services.trace.begin(), services.trace.end(),
                                              [](const auto& e) { return e.kind == "message"; }));
    }
};

TEST_F(SessionRequests, ArmAsTypedChoosingTheActionFirstAndRefuseWithoutABox) {
    start();
    EXPECT_EQ(services.session.published, (ClockState{false, "", ShutdownAction::PowerOff}));
    struct Case {
        const char* time;
        const char* action;
        std::optional<std::string> refusal;
        ClockState state; // as published afterwards
        const char* box;  // the shutdown box's text afterwards
    };
    const Case cases[] = {
        {" 9.30", "", {}, {true, "09:30", ShutdownAction::PowerOff}, "09:30"},
        // Another action while armed: armed afresh for it.
        {"+10", "suspend", {}, {true, "21:58", ShutdownAction::Suspend}, "21:58"},
        {"22:00", "", {}, {true, "22:00", ShutdownAction::Suspend}, "22:00"},
        // Read whole: the blanks do not make a six-minute countdown of it.
        {"   +60", "", {}, {true, "22:48", ShutdownAction::Suspend}, "22:48"},
        // Refused: nothing changes, and no box waits for a click nobody makes.
        {"7:5",
         "",
         "Orario inserito non valido... 7:5",
         {true, "22:48", ShutdownAction::Suspend},
         "22:48"},
        {" 22:00 ",
         "halt",
         "azione sconosciuta: halt (poweroff, reboot, suspend, hibernate, logout o lock)",
         {true, "22:48", ShutdownAction::Suspend},
         "22:48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(arm(c.time, c.action), c.refusal);
        EXPECT_EQ(services.session.published, c.state);
        EXPECT_EQ(clockWindow->shutdownTimeBox.text(), c.box);
        EXPECT_EQ(clockWindow->window.caption(),
                  text::armedCaption(c.state.shutdownTime, c.state.action));
    }
    EXPECT_EQ(messages(), 0);

    services.session.disarm.run();
    EXPECT_EQ(services.session.published, (ClockState{false, "", ShutdownAction::Suspend}));
    services.hibernateAllowed = false;
    EXPECT_EQ(arm("23:00", "hibernate"), std::optional<std::string>(text::HibernateUnavailable));
    EXPECT_FALSE(clockWindow->shutdownTimer().armed());
    EXPECT_EQ(toolkit.failures(), "");
}

// Closing is final: the switch-off stops with the window, the clock leaves the session, and an
// arming that still reaches it is refused rather than answered as done and lost.
TEST_F(SessionRequests, ClosingWithdrawsTheClockAndRefusesWhatStillComes) {
    start();
    ASSERT_EQ(arm("+10"), std::nullopt);
    ASSERT_TRUE(clockWindow->shutdownTimer().armed());
    toolkit.chooseMenu("exitItem");
    EXPECT_TRUE(services.session.withdrawn);
    EXPECT_EQ(clockWindow->shutdownTimer().stage(), ShutdownStage::Ended);
    EXPECT_FALSE(clockWindow->shutdownWatcher.enabled());
    EXPECT_EQ(arm("22:30", "reboot"), std::optional<std::string>("Nuvra si sta chiudendo"));
    EXPECT_EQ(clockWindow->shutdownTimer().stage(), ShutdownStage::Ended);
    EXPECT_FALSE(services.session.published.armed);
}

} // namespace
} // namespace nuvra::test
