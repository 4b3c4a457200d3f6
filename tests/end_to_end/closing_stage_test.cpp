// The closing stage waits for each of its keys to be taken by the display. What the user or
// another program asks meanwhile is not lost, and once the switch-off is disarmed, moved or the
// program told to end, no key and no power-off request follows: the X server is stopped (SIGSTOP)
// just as the stage begins, the request made, and the server let go again.

#include "armed_start.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using ClosingStage = FaultWhileArmedTest;

// The private session's X server, as the session tells it.
std::optional<pid_t> xServerPid() {
    bool ok = false;
    const pid_t pid =
        static_cast<pid_t>(qEnvironmentVariableIntValue("NUVRA_TEST_X_SERVER_PID", &ok));
    return ok && pid > 0 ? std::optional(pid) : std::nullopt;
}

QDBusPendingCall callClock(const QString& method) {
    return QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(QStringLiteral("io.github.nuvra.Nuvra"),
                                       QStringLiteral("/io/github/nuvra/Nuvra"),
                                       QStringLiteral("io.github.nuvra.Nuvra1"), method),
        20000);
}

struct Case {
    const char* what;
    // Makes the request while the display is stopped; returns what finishes it afterwards.
    std::function<std::function<void(ArmedProgram&)>(ArmedProgram&, const ScratchHome&)> request;
    bool ends; // the program ends
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class ClosingStageRequests : public ClosingStage, public ::testing::WithParamInterface<Case> {};

TEST_P(ClosingStageRequests, NothingOfTheSequenceFollows) {
    const Case& c = GetParam();
    const auto server = xServerPid();
    ASSERT_TRUE(server) << "cannot find the private session's X server";
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    ArmedProgram armed;
    armed.leadMs = 8000;
    ASSERT_NO_FATAL_FAILURE(launchArmed(armed, m_home, {}));
    ASSERT_TRUE(armed.armedInTime());
    m_elsewhere.takeFocus();
    const std::size_t keysBefore = m_elsewhere.keysPressed().size();

    // The closing stage begins half a second into the minute; the display stops just before.
    sleepUntil(armed.minuteStartMs() + 350);
    ASSERT_EQ(kill(*server, SIGSTOP), 0);
    QThread::msleep(400);
    const auto finish = c.request(armed, m_home);
    QThread::msleep(1200);
    kill(*server, SIGCONT);
    // Handled: answered, or the program gone.
    finish(armed);
    if (c.ends) {
        EXPECT_TRUE(armed.nuvra->waitForExit(10s)) << armed.nuvra->outputs();
        EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
    }
    // What the server had been given before reaches the window.
    QThread::msleep(500);
    const std::size_t asked = powerOffs(logind).size();
    const std::size_t keys = m_elsewhere.keysPressed().size();
    // The stage stopped at the key it was waiting for when the request came.
    EXPECT_LE(keys - keysBefore, 2u) << "keys were typed after the stage was left";

    QThread::msleep(3000);
    EXPECT_EQ(powerOffs(logind).size(), asked) << "power-off requests after the request";
    EXPECT_EQ(m_elsewhere.keysPressed().size(), keys) << "keys typed after the request";
    if (!c.ends) {
        EXPECT_FALSE(armed.nuvra->waitForExit(0ms)) << armed.nuvra->outputs();
    }
}

// Waits for the call's answer and expects it to be a success.
std::function<void(ArmedProgram&)> answered(QDBusPendingCall call) {
    return [call](ArmedProgram& armed) mutable {
        call.waitForFinished();
        EXPECT_FALSE(call.isError()) << call.error().message().toStdString() << "\n"
                                     << armed.nuvra->outputs();
    };
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheKeysAreAwaited, ClosingStageRequests,
    ::testing::Values(
        Case{"a_session_Disarm",
             [](ArmedProgram&, const ScratchHome&) {
                 return answered(callClock(QStringLiteral("Disarm")));
             },
             false},
        Case{"arming_afresh_for_another_time",
             [](ArmedProgram&, const ScratchHome&) {
                 auto call = QDBusConnection::sessionBus().asyncCall(
                     QDBusMessage::createMethodCall(QStringLiteral("io.github.nuvra.Nuvra"),
                                                    QStringLiteral("/io/github/nuvra/Nuvra"),
                                                    QStringLiteral("io.github.nuvra.Nuvra1"),
                                                    QStringLiteral("Arm"))
                         << QStringLiteral("23:30") << QStringLiteral("reboot"),
                     20000);
                 return std::function<void(ArmedProgram&)>([call](ArmedProgram& armed) mutable {
                     answered(call)(armed);
                     EXPECT_TRUE(armed.window->waitForCaption("Riavvio alle 23:30", 5s))
                         << armed.window->caption();
                 });
             },
             false},
        Case{"the_end_of_the_program",
             [](ArmedProgram& armed, const ScratchHome&) {
                 armed.nuvra->terminate();
                 return std::function<void(ArmedProgram&)>([](ArmedProgram&) {});
             },
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace
} // namespace nuvra::test
