#include "platform/linux/logind_power_off.h"

#include "private_bus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nuvra {
namespace {

using test::RecordingDiagnostics;
using test::StandIn;
using ::testing::HasSubstr;

constexpr std::chrono::seconds AnswerLimit{10};

class LogindPowerOffTest : public test::PrivateSystemBusTest {};

// The default connection is QDBusConnection::systemBus(); reaching the stand-in through it
// shows that it follows DBUS_SYSTEM_BUS_ADDRESS.
TEST_F(LogindPowerOffTest, AnsweredRequestReachesLogindOnTheSystemBus) {
    StandIn standIn({"--login1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    powerOff.requestPowerOff();
    EXPECT_EQ(powerOff.pendingRequests(), 1); // nothing was waited for on the way
    EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

    const auto calls = standIn.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "org.freedesktop.login1.Manager.PowerOff");
    EXPECT_EQ(calls[0].args.at("interactive"), "false");
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(LogindPowerOffTest, RefusalIsReportedOnceAndTheNextCallAsksAgain) {
    const char* refusals[] = {
        "org.freedesktop.DBus.Error.AccessDenied",
        "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
        "org.freedesktop.login1.OperationInProgress",
    };
    for (const char* errorName : refusals) {
        SCOPED_TRACE(errorName);
        StandIn standIn({"--login1", QString("refuse:%1:not now").arg(errorName)});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        EXPECT_NO_THROW(powerOff.requestPowerOff());
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));
        EXPECT_NO_THROW(powerOff.requestPowerOff());
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

        EXPECT_EQ(standIn.calls().size(), 2u);
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_THAT(diagnostics.lines[0], HasSubstr(errorName));
        EXPECT_THAT(diagnostics.lines[0], HasSubstr("not now"));
    }
}

TEST_F(LogindPowerOffTest, AbsentServiceIsReportedNotThrown) {
    // Never send this where something could actually switch the machine off.
    ASSERT_FALSE(test::nameIsOwned("org.freedesktop.login1"));
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    EXPECT_NO_THROW(powerOff.requestPowerOff());
    EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("systemd-logind is not running"));
}

TEST_F(LogindPowerOffTest, WaitingForAnswersIsBounded) {
    StandIn standIn({"--login1", "silent"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    powerOff.requestPowerOff();
    EXPECT_FALSE(powerOff.waitForAnswers(std::chrono::milliseconds(200)));
    EXPECT_EQ(powerOff.pendingRequests(), 1);
    // The request did reach the bus before the wait gave up.
    EXPECT_EQ(standIn.waitForCalls(1).size(), 1u);
}

// Needs no private bus: every connection goes nowhere.
TEST(LogindPowerOff, NoSystemBusIsReportedOnceAndEveryRequestConnectsAgain) {
    RecordingDiagnostics diagnostics;
    int attempts = 0;
    LogindPowerOff powerOff(diagnostics, [&attempts] {
        return QDBusConnection::connectToBus("unix:path=/nonexistent/nuvra-bus",
                                             QStringLiteral("nuvra-nowhere-%1").arg(++attempts));
    });
    EXPECT_NO_THROW(powerOff.requestPowerOff());
    EXPECT_NO_THROW(powerOff.requestPowerOff());

    EXPECT_EQ(attempts, 3); // at the start and at each request
    EXPECT_EQ(powerOff.pendingRequests(), 0);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("no connection to the system bus"));
}

TEST(PowerOffFailureReason, SaysWhatToLookAt) {
    struct Case {
        const char* errorName;
        const char* message;
        std::string reason;
    };
    const std::string password =
        "this user may not switch the computer off without an administrator's password";
    const std::string notRunning = "systemd-logind is not running (nothing answers as "
                                   "org.freedesktop.login1 on the system bus)";
    const Case cases[] = {
        {NoSystemBusError, "", "there is no connection to the system bus"},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable", notRunning},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", "", notRunning},
        {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply",
         "systemd-logind did not answer within 10 s"},
        // What the bus says for a call left unanswered by a service that went away.
        {"org.freedesktop.DBus.Error.NoReply",
         "Message recipient disconnected from message bus without replying", notRunning},
        {"org.freedesktop.DBus.Error.AccessDenied", "no",
         password + " (org.freedesktop.DBus.Error.AccessDenied: no)"},
        {"org.freedesktop.login1.PermissionDenied", "no",
         password + " (org.freedesktop.login1.PermissionDenied: no)"},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "ask",
         password + " (org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: ask)"},
        {"org.freedesktop.login1.Inhibited", "Updates are being installed",
         "a program is holding the shutdown back with an inhibitor lock (systemd-inhibit --list "
         "shows which) (org.freedesktop.login1.Inhibited: Updates are being installed)"},
        {"org.freedesktop.login1.OperationInProgress", "already",
         "systemd-logind refused (org.freedesktop.login1.OperationInProgress: already)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorName);
        EXPECT_EQ(powerOffFailureReason(c.errorName, c.message), c.reason);
    }
}

} // namespace
} // namespace nuvra
