#include "platform/linux/logind_power_off.h"

#include "platform/platform_error.h"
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
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("org.freedesktop.DBus.Error.ServiceUnknown"));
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

// Needs no private bus: the connection goes nowhere.
TEST(LogindPowerOff, UnconnectedBusThrowsSayingSo) {
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics, QDBusConnection::connectToBus(
                                             "unix:path=/nonexistent/nuvra-bus", "nuvra-nowhere"));
    try {
        powerOff.requestPowerOff();
        FAIL() << "no exception";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), HasSubstr("system bus is not connected"));
    }
    EXPECT_EQ(powerOff.pendingRequests(), 0);
}

} // namespace
} // namespace nuvra
