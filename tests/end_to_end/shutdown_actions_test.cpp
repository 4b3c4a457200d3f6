// The actions other than switching off, lived through by the real program: the action is chosen
// by the settings file's [Shutdown] Action=..., written in the scratch home before the start,
// where the program reads the action it keeps; the stand-in for logind on the private system bus
// records what the program asks of it at 22:00.

#include "armed_start.h"
#include "ini_text.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using ShutdownEffects = FaultWhileArmedTest;

std::vector<LoggedCall> loggedCallsTo(const StandIn& standIn, const std::string& method) {
    std::vector<LoggedCall> calls = standIn.calls();
    std::erase_if(calls, [&](const LoggedCall& call) {
        return call.method != "org.freedesktop.login1.Manager." + method;
    });
    return calls;
}

// The calls to `method`, once there is one or realtimeMs() has reached `until`.
std::vector<LoggedCall> waitForCallTo(const StandIn& standIn, const std::string& method,
                                      long long until) {
    std::vector<LoggedCall> calls = loggedCallsTo(standIn, method);
    while (calls.empty() && realtimeMs() < until) {
        QThread::msleep(10);
        calls = loggedCallsTo(standIn, method);
    }
    return calls;
}

// Launches nuvra with `action` kept in its settings, armed for 22:00 with `caption` shown.
void launchArmedFor(ArmedProgram& armed, const ScratchHome& home, const char* action,
                    const char* caption) {
    writeTextFile(home.settingsFilePath(), std::string("[Shutdown]\nAction=") + action + "\n");
    armed.armedCaption = caption;
    // Room for a start among the many others ctest runs side by side on two cores.
    armed.leadMs = 8000;
    ASSERT_NO_FATAL_FAILURE(launchArmed(armed, home, {}));
    ASSERT_TRUE(armed.armedInTime())
        << "arming took longer than the " << armed.startLeadMs() << " ms before 22:00";
}

TEST_F(ShutdownEffects, RestartTypesTheKeysAndAsksLogindToRestart) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    ArmedProgram armed;
    ASSERT_NO_FATAL_FAILURE(launchArmedFor(armed, m_home, "reboot", "Riavvio alle 22:00"));
    m_elsewhere.takeFocus();

    const auto reboots = waitForCallTo(logind, "Reboot", armed.minuteStartMs() + 5000);
    ASSERT_FALSE(reboots.empty()) << "no restart request within 5 s after 22:00\n"
                                  << armed.nuvra->outputs();
    EXPECT_GE(reboots.front().realtimeMs, armed.minuteStartMs());
    EXPECT_EQ(reboots.front().args.at("interactive"), "false");
    EXPECT_GT(m_elsewhere.count("Tab"), 0) << "the keys did not reach the focused window";
    EXPECT_TRUE(loggedCallsTo(logind, "PowerOff").empty());

    armed.nuvra->terminate();
    ASSERT_TRUE(armed.nuvra->waitForExit(10s));
    EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
}

// The machine wakes to a disarmed clock: one request, no keys, the caption back to the window's.
TEST_F(ShutdownEffects, SuspendAsksOnceTypesNothingAndDisarms) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    ArmedProgram armed;
    ASSERT_NO_FATAL_FAILURE(launchArmedFor(armed, m_home, "suspend", "Sospendo alle 22:00"));
    m_elsewhere.takeFocus();

    const auto first = waitForCallTo(logind, "Suspend", armed.minuteStartMs() + 5000);
    ASSERT_FALSE(first.empty()) << "no suspend request within 5 s after 22:00\n"
                                << armed.nuvra->outputs();
    EXPECT_EQ(first.front().args.at("interactive"), "false");

    sleepUntil(armed.minuteStartMs() + 4000);
    EXPECT_EQ(loggedCallsTo(logind, "Suspend").size(), 1u);
    EXPECT_TRUE(loggedCallsTo(logind, "PowerOff").empty());
    EXPECT_TRUE(m_elsewhere.keysPressed().empty()) << "keys reached the focused window";
    EXPECT_EQ(armed.window->caption().rfind("Nuvra ", 0), 0u)
        << "the caption is \"" << armed.window->caption() << "\" after the suspend";

    armed.nuvra->terminate();
    ASSERT_TRUE(armed.nuvra->waitForExit(10s));
    EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
}

// Locking goes the suspend's way, to logind's LockSession for this session.
TEST_F(ShutdownEffects, LockAsksLogindOnceTypesNothingAndDisarms) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    ArmedProgram armed;
    ASSERT_NO_FATAL_FAILURE(launchArmedFor(armed, m_home, "lock", "Blocco lo schermo alle 22:00"));
    m_elsewhere.takeFocus();

    const auto first = waitForCallTo(logind, "LockSession", armed.minuteStartMs() + 5000);
    ASSERT_FALSE(first.empty()) << "no lock request within 5 s after 22:00\n"
                                << armed.nuvra->outputs();
    EXPECT_FALSE(first.front().args.at("session_id").empty());

    sleepUntil(armed.minuteStartMs() + 4000);
    EXPECT_EQ(loggedCallsTo(logind, "LockSession").size(), 1u);
    EXPECT_TRUE(loggedCallsTo(logind, "PowerOff").empty());
    EXPECT_TRUE(m_elsewhere.keysPressed().empty()) << "keys reached the focused window";

    armed.nuvra->terminate();
    ASSERT_TRUE(armed.nuvra->waitForExit(10s));
    EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
}

// Logging out goes the restart's way: the closing keys, then the desktop's session manager,
// asked again until the session ends.
TEST_F(ShutdownEffects, LogoutTypesTheKeysAndAsksTheDesktopsSessionManager) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    const auto manager = StandIn::sessionManager("gnome");
    ASSERT_TRUE(manager->failure().empty()) << manager->failure();
    ArmedProgram armed;
    ASSERT_NO_FATAL_FAILURE(
        launchArmedFor(armed, m_home, "logout", "Termino la sessione alle 22:00"));
    m_elsewhere.takeFocus();

    const long long until = armed.minuteStartMs() + 5000;
    auto logouts = manager->calls();
    while (logouts.empty() && realtimeMs() < until) {
        QThread::msleep(10);
        logouts = manager->calls();
    }
    ASSERT_FALSE(logouts.empty()) << "no logout request within 5 s after 22:00\n"
                                  << armed.nuvra->outputs();
    EXPECT_EQ(logouts.front().method, "org.gnome.SessionManager.Logout");
    EXPECT_GE(logouts.front().realtimeMs, armed.minuteStartMs());
    EXPECT_GT(m_elsewhere.count("Tab"), 0) << "the keys did not reach the focused window";
    EXPECT_TRUE(loggedCallsTo(logind, "TerminateSession").empty());
    EXPECT_TRUE(loggedCallsTo(logind, "PowerOff").empty());

    armed.nuvra->terminate();
    ASSERT_TRUE(armed.nuvra->waitForExit(10s));
    EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
}

// Ogni giorno, as the real program lives it: the time kept in the settings is armed at the start
// (the window, armed, starts minimised), acted on at 22:00, and armed again for the next day,
// not for that minute.
TEST_F(ShutdownEffects, TheDailyTimeIsArmedAtStartAndActedOnOnceInItsMinute) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    writeTextFile(m_home.settingsFilePath(), "[Shutdown]\nAction=lock\nDaily=true\nTime=22:00\n");
    QTemporaryDir clockDir;
    const QString clockFile = clockDir.filePath(QStringLiteral("offset"));
    const long long slowdown = testSlowdown();
    const long long lead = 6 * slowdown;
    ASSERT_TRUE(showOnClock(clockFile, QStringLiteral("2030-01-01 21:59:%1").arg(60 - lead)));
    const long long firstAt = realtimeMs() + lead * 1000;
    Launch launch;
    launch.clockOffsetFile = clockFile;
    NuvraProcess nuvra(m_home, launch);
    ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();

    const auto first = waitForCallTo(logind, "LockSession", firstAt + 5000);
    ASSERT_FALSE(first.empty()) << "no lock at 22:00\n" << nuvra.outputs();
    sleepUntil(realtimeMs() + 3000);
    EXPECT_EQ(loggedCallsTo(logind, "LockSession").size(), 1u) << "acted on twice in the minute";

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s));
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
}

} // namespace
} // namespace nuvra::test
