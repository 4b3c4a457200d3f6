#include "platform/program_starter.h"

#include "core/shutdown_commands.h"
#include "platform/linux/logind_power_off.h"
#include "platform/platform_error.h"
#include "private_bus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nuvra {
namespace {

using test::RecordingDiagnostics;
using ::testing::HasSubstr;

class ProgramStarterOnBus : public test::PrivateSystemBusTest {};

TEST_F(ProgramStarterOnBus, ExitWindowsCommandLineAsksLogindToPowerOff) {
    test::StandIn standIn({"--login1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);
    ProgramStarter starter(powerOff);

    EXPECT_EQ(starter.startProgram(ExitWindowsCommandLine, MinimizedWithFocus), 0);
    EXPECT_TRUE(powerOff.waitForAnswers(std::chrono::seconds(10)));

    const auto calls = standIn.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "org.freedesktop.login1.Manager.PowerOff");
    // No diagnostics means the PowerOff request was answered without an error.
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(ProgramStarterOnBus, AnyOtherCommandLineIsRefusedAndAsksNothing) {
    test::StandIn standIn({"--login1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);
    ProgramStarter starter(powerOff);

    const std::string exitCommand = ExitWindowsCommandLine;
    // Near misses of the one accepted line: empty, arbitrary, padded, extended, and the
    // unconverted Windows form.
    const std::string lines[] = {
        "",
        "touch /tmp/nuvra-must-not-exist",
        " " + exitCommand,         // written differently: not the command
        exitCommand + " ; reboot", // nor with something after it
        "C:\\WINDOWS\\rundll.exe user.exe,exitwindows",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        try {
            starter.startProgram(line, MinimizedWithFocus);
            // Reaching this line means startProgram returned instead of refusing.
            ADD_FAILURE() << "no exception";
        } catch (const PlatformError& e) {
            EXPECT_THAT(e.what(), HasSubstr("refusing to start \"" + line + "\""));
        }
    }
    EXPECT_EQ(powerOff.pendingRequests(), 0);
    EXPECT_TRUE(standIn.calls().empty());
}

} // namespace
} // namespace nuvra
