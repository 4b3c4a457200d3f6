#include "platform/linux/linux_program_starter.h"

#include "core/shutdown_commands.h"
#include "platform/linux/logind_power_off.h"
#include "platform/platform_error.h"
#include "private_bus.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nuvra {
namespace {

using test::RecordingDiagnostics;
using ::testing::HasSubstr;

// Starting ordinary programs involves no bus at all; this connection goes nowhere, so nothing
// here can reach a real logind.
QDBusConnection nowhere() {
    return QDBusConnection::connectToBus("unix:path=/nonexistent/nuvra-bus", "nuvra-nowhere");
}

// The started program runs on its own, so its file may appear only after startProgram returns;
// this polls every 10 ms for up to 10 s, and the final check lets a file that appears right at the
// deadline still count.
bool appearsWithin10s(const QString& path) {
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(10);
    return QFileInfo::exists(path);
}

TEST(LinuxProgramStarter, StartsTheProgramWithItsArgumentsAndNoShell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics, nowhere());
    LinuxProgramStarter starter(powerOff);

    // A shell would split the first name at its blank and run "colon" after the ";".
    const std::string line = "touch \"" + dir.filePath("two words").toStdString() + "\" " +
                             dir.filePath("semi;colon").toStdString();
    // A started program gives a value above zero; the power-off line below gives 0 instead.
    EXPECT_GT(starter.startProgram(line, MinimizedWithFocus), 0);

    EXPECT_TRUE(appearsWithin10s(dir.filePath("two words")));
    EXPECT_TRUE(appearsWithin10s(dir.filePath("semi;colon")));
    // "two" would exist only if the quoted name had been split at its blank.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("two")));
}

TEST(LinuxProgramStarter, WhatCannotBeStartedThrowsNamingIt) {
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics, nowhere());
    LinuxProgramStarter starter(powerOff);
    struct Case {
        const char* line;
        const char* named;
    };
    // Empty and blank-only lines are both reported as empty; a missing absolute path is named
    // without its "--flag" argument, and a bare name that is not found on PATH is named as given.
    const Case cases[] = {
        {"", "command line is empty"},
        {"  \t ", "command line is empty"},
        {"/nonexistent/nuvra-no-such-program --flag", "/nonexistent/nuvra-no-such-program"},
        {"nuvra-no-such-program-on-the-path", "nuvra-no-such-program-on-the-path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            starter.startProgram(c.line, MinimizedWithFocus);
            // Reached only if startProgram returned normally; an exception of any type other than
            // PlatformError is not caught here, so it also fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const PlatformError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.named));
        }
    }
}

class LinuxProgramStarterOnBus : public test::PrivateSystemBusTest {};

TEST_F(LinuxProgramStarterOnBus, ExitWindowsCommandLineAsksLogindToPowerOff) {
    test::StandIn standIn({"--login1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);
    LinuxProgramStarter starter(powerOff);

    // The request is not awaited here, so waitForAnswers bounds how long the test waits for
    // logind's answer.
    EXPECT_EQ(starter.startProgram(ExitWindowsCommandLine, MinimizedWithFocus), 0);
    EXPECT_TRUE(powerOff.waitForAnswers(std::chrono::seconds(10)));

    const auto calls = standIn.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "org.freedesktop.login1.Manager.PowerOff");
    EXPECT_TRUE(diagnostics.lines.empty());
}

} // namespace
} // namespace nuvra
