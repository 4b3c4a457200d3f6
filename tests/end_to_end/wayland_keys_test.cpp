// The keys on a Wayland session, as the real program sends them: started with $WAYLAND_DISPLAY
// set (its window stays an X11 one on the session's display) and the stand-in for the desktop
// portal on the private session bus, armed a few seconds before 22:00 as a user arms it.

#include "armed_start.h"
#include "end_to_end_session.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* OnWayland = "WAYLAND_DISPLAY=wayland-nuvra-test";
constexpr const char* KeysymMethod = "org.freedesktop.portal.RemoteDesktop.NotifyKeyboardKeysym";

std::vector<std::string> methodsOf(const std::vector<LoggedCall>& calls) {
    std::vector<std::string> names;
    for (const LoggedCall& call : calls)
        names.push_back(call.method.substr(call.method.rfind('.') + 1));
    return names;
}

class WaylandKeys : public ArmedTest {
protected:
    void SetUp() override {
        ArmedTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_logind.failure().empty()) << m_logind.failure();
    }

    void launch(const QStringList& arguments) {
        Launch launch;
        launch.arguments = arguments;
        launch.environment = {OnWayland};
        // Room for a start among the many others ctest runs side by side on two cores.
        m_armed.leadMs = 8000;
        ASSERT_NO_FATAL_FAILURE(launchArmed(m_armed, m_home, launch));
        ASSERT_TRUE(m_armed.armedInTime()) << "arming took longer than the lead before 22:00";
    }

    StandIn m_logind{{"--login1", "answer"}};
    ArmedProgram m_armed;
};

TEST_F(WaylandKeys, ThePortalSessionOpensAtArmingAndTakesTheSequenceAtTheMinute) {
    const auto portal = StandIn::portal();
    ASSERT_TRUE(portal->failure().empty()) << portal->failure();
    ASSERT_NO_FATAL_FAILURE(launch({}));
    NuvraProcess& nuvra = *m_armed.nuvra;
    EXPECT_EQ(methodsOf(portal->waitForCalls(4)),
              (std::vector<std::string>{"Get", "CreateSession", "SelectDevices", "Start"}))
        << "armed, before 22:00\n"
        << nuvra.outputs();

    ASSERT_FALSE(waitForPowerOffs(m_logind, 1, m_armed.minuteStartMs() + 5000).empty())
        << "no power-off request within 5 s after 22:00\n"
        << nuvra.outputs();
    std::vector<std::string> keys;
    for (const LoggedCall& call : portal->calls()) {
        if (call.method != KeysymMethod)
            continue;
        EXPECT_GE(call.realtimeMs, m_armed.minuteStartMs()) << "a key went out before 22:00";
        keys.push_back(call.args.at("keysym") + ":" + call.args.at("state"));
    }
    // Alt+F, Up, Enter, Tab, Enter: Alt_L held around f, each key pressed and released.
    const std::vector<std::string> sequence = {"65513:1", "102:1",   "102:0",   "65513:0",
                                               "65362:1", "65362:0", "65293:1", "65293:0",
                                               "65289:1", "65289:0", "65293:1", "65293:0"};
    EXPECT_EQ(keys, sequence) << nuvra.outputs();

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end on SIGTERM";
    EXPECT_EQ(methodsOf(portal->calls()).back(), "Close") << "the session was left open at exit";
    EXPECT_EQ(nuvra.standardError().find("keys will not reach"), std::string::npos)
        << nuvra.outputs();
}

// Refused in the desktop's dialog at arming: the user is told in a box of its own while still at
// the desk, stderr says it once, no key goes out, and the power-off comes as armed.
TEST_F(WaylandKeys, ARefusalIsToldInABoxAndThePowerOffStillComes) {
    const auto portal = StandIn::portal({"--answer", "Start=1"});
    ASSERT_TRUE(portal->failure().empty()) << portal->failure();
    ASSERT_NO_FATAL_FAILURE(launch({}));
    NuvraProcess& nuvra = *m_armed.nuvra;
    bool boxShown = false;
    for (int i = 0; i < 100 && !boxShown; ++i, QThread::msleep(50))
        boxShown = !shownWindows(nuvra.pid(), BoxTitle).empty();
    EXPECT_TRUE(boxShown) << "no box told the refusal\n" << nuvra.outputs();

    ASSERT_FALSE(waitForPowerOffs(m_logind, 1, m_armed.minuteStartMs() + 5000).empty())
        << "no power-off request within 5 s after 22:00\n"
        << nuvra.outputs();
    const auto calls = portal->calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const LoggedCall& call) { return call.method == KeysymMethod; }),
              0);
    const std::string errors = nuvra.standardError();
    const auto said = errors.find("refused in the desktop's dialog");
    ASSERT_NE(said, std::string::npos) << nuvra.outputs();
    EXPECT_EQ(errors.find("refused in the desktop's dialog", said + 1), std::string::npos)
        << "said more than once\n"
        << nuvra.outputs();
}

TEST_F(WaylandKeys, SimulationSaysWhichWayTheKeysWouldGo) {
    const struct {
        bool portal;
        std::string way;
    } Cases[] = {
        {true, " tramite il portale del desktop (Wayland), keysym: +Alt_L +f -f -Alt_L"},
        {false, " tramite XTest (nessun portale: solo finestre X11)"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.way);
        std::unique_ptr<StandIn> portal;
        if (c.portal) {
            portal = StandIn::portal();
            ASSERT_TRUE(portal->failure().empty()) << portal->failure();
        }
        m_armed.window.reset();
        m_armed.nuvra.reset();
        ASSERT_NO_FATAL_FAILURE(launch({"--simulate"}));
        NuvraProcess& nuvra = *m_armed.nuvra;
        const std::string firstKeys = "tasti \"%{F}\" (attendendo che siano elaborati)" + c.way;
        sleepUntil(m_armed.minuteStartMs() + 3000);
        EXPECT_NE(nuvra.standardOutput().find(firstKeys), std::string::npos) << nuvra.outputs();
        nuvra.terminate();
        ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end on SIGTERM";
        if (portal) {
            EXPECT_EQ(methodsOf(portal->calls()), std::vector<std::string>{"Get"})
                << "the simulation asked the portal more than whether it is there";
        }
    }
}

} // namespace
} // namespace nuvra::test
