// The warnings before an armed switch-off, as the real program gives them: its clock is faked
// with libfaketime (stepped through an offset file), the stand-in for the desktop's notification
// service on the private session bus shows the warnings and answers them as a user would, and
// the stand-in for logind counts the power-off requests.

#include "armed_start.h"
#include "end_to_end_session.h"
#include "focus_window.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"
#include "window_manager_state.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using ShutdownWarnings = EndToEndTest;

constexpr const char* NotifyMethod = "org.freedesktop.Notifications.Notify";
constexpr const char* CloseMethod = "org.freedesktop.Notifications.CloseNotification";
// A warning reaches the service this long after its minute begins at most: the watcher wakes as
// the minute begins (or within a second while the window shows), plus a busy machine's slack.
constexpr long long WarningSlackMs = 1500;

std::vector<LoggedCall> callsTo(const std::vector<LoggedCall>& calls, const std::string& method) {
    std::vector<LoggedCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const LoggedCall& call) { return call.method == method; });
    return found;
}

long long countLines(const std::string& text, const std::string& containing) {
    const auto lines = linesOf(text);
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(containing) != std::string::npos;
    });
}

// Sets the faked clock to `shows` (on 2030-01-01) and returns when, on the real clock, it shows
// that time plus `msLater`.
long long stepClock(const QString& file, const char* shows, long long msLater) {
    const long long now = realtimeMs();
    EXPECT_TRUE(showOnClock(file, QStringLiteral("2030-01-01 ") + shows));
    return now + msLater;
}

TEST_F(ShutdownWarnings, BothComeAtTheirMinutesAndDisattivaOnTheWarningStopsTheSwitchOff) {
    if (const auto why = whyNoFakeClock())
        GTEST_SKIP() << *why;
    struct Case {
        const char* name;
        QStringList arguments;
    };
    const Case cases[] = {{"switching off through logind", {}},
                          {"simulating", {QStringLiteral("--simulate")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool simulating = !c.arguments.isEmpty();
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        StandIn logind({"--login1", "answer"});
        ASSERT_TRUE(logind.failure().empty()) << logind.failure();
        auto notifications = StandIn::notifications();
        ASSERT_TRUE(notifications->failure().empty()) << notifications->failure();
        QTemporaryDir clockDir;
        const QString clockFile = clockDir.filePath(QStringLiteral("offset"));

        // Armed for 22:00 a few seconds before 21:55, the five-minute warning's minute.
        const long long fiveMinutesBefore = stepClock(clockFile, "21:54:54", 6000);
        Launch launch;
        launch.arguments = c.arguments;
        launch.clockOffsetFile = clockFile;
        NuvraProcess nuvra(home, launch);
        ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
        const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
        ASSERT_TRUE(window) << "no window\n" << nuvra.outputs();
        ASSERT_TRUE(window->focus());
        window->typeShutdownTime(ShutdownTime);
        window->clickCommandButton();
        ASSERT_TRUE(window->waitForCaption(ArmedCaption, 5s)) << nuvra.outputs();
        ASSERT_LT(realtimeMs(), fiveMinutesBefore) << "arming took too long";

        // The five-minute warning, from the minimised window, as its minute begins.
        auto calls = notifications->waitForCalls(1);
        ASSERT_EQ(calls.size(), 1u) << nuvra.outputs();
        ASSERT_EQ(calls[0].method, NotifyMethod);
        EXPECT_EQ(decoded(calls[0].args.at("summary")), "Spegnimento alle 22:00");
        EXPECT_EQ(decoded(calls[0].args.at("body")), "Il computer si spegnerà tra 5 minuti.");
        EXPECT_GE(calls[0].realtimeMs, fiveMinutesBefore - 20);
        EXPECT_LE(calls[0].realtimeMs, fiveMinutesBefore + WarningSlackMs);

        // A click on it brings the window back, which then looks at the clock every second:
        // a step to just before 21:59 is seen in time for the one-minute warning.
        notifications->command("invoke " + calls[0].args.at("id") + " default");
        QThread::msleep(300);
        const long long oneMinuteBefore = stepClock(clockFile, "21:58:58", 2000);
        calls = notifications->waitForCalls(2);
        ASSERT_EQ(calls.size(), 2u) << nuvra.outputs();
        EXPECT_EQ(decoded(calls[1].args.at("body")), "Il computer si spegnerà tra 1 minuto.");
        EXPECT_EQ(calls[1].args.at("urgency"), "2");
        EXPECT_GE(calls[1].realtimeMs, oneMinuteBefore - 20);
        EXPECT_LE(calls[1].realtimeMs, oneMinuteBefore + WarningSlackMs);

        // "Disattiva" on it disarms: the warning goes, and 22:00 passes without a switch-off.
        notifications->command("invoke " + calls[1].args.at("id") + " disarm");
        ASSERT_EQ(callsTo(notifications->waitForCalls(3), CloseMethod).size(), 1u)
            << "disarming did not withdraw the warning\n"
            << nuvra.outputs();
        const long long ten = stepClock(clockFile, "21:59:59", 1000);
        sleepUntil(ten + 3000);
        EXPECT_TRUE(powerOffs(logind).empty());
        EXPECT_EQ(countLines(nuvra.standardOutput(), "richiesta di spegnimento"), 0);
        if (simulating) {
            EXPECT_EQ(countLines(nuvra.standardOutput(), "21:55:00.0"), 1) << nuvra.outputs();
            EXPECT_EQ(countLines(nuvra.standardOutput(),
                                 "[simulazione] avviso \"Spegnimento alle 22:00\": Il computer "
                                 "si spegnerà tra 5 minuti."),
                      1)
                << nuvra.outputs();
            EXPECT_EQ(countLines(nuvra.standardOutput(), "tra 1 minuto."), 1) << nuvra.outputs();
        }
        nuvra.terminate();
        ASSERT_TRUE(nuvra.waitForExit(10s));
        EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
    }
}

// "Rimanda di 10 minuti" on the one-minute warning, from the notification service: 22:00 passes
// without a switch-off, which comes at 22:10 instead.
TEST_F(ShutdownWarnings, RimandaOnTheWarningMovesTheSwitchOffTenMinutesOn) {
    if (const auto why = whyNoFakeClock())
        GTEST_SKIP() << *why;
    ScratchHome home;
    ASSERT_TRUE(home.failure().empty()) << home.failure();
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    auto notifications = StandIn::notifications();
    ASSERT_TRUE(notifications->failure().empty()) << notifications->failure();
    QTemporaryDir clockDir;
    const QString clockFile = clockDir.filePath(QStringLiteral("offset"));

    const long long oneMinuteBefore = stepClock(clockFile, "21:58:54", 6000);
    Launch launch;
    launch.clockOffsetFile = clockFile;
    NuvraProcess nuvra(home, launch);
    ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
    const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
    ASSERT_TRUE(window) << "no window\n" << nuvra.outputs();
    ASSERT_TRUE(window->focus());
    window->typeShutdownTime(ShutdownTime);
    window->clickCommandButton();
    ASSERT_TRUE(window->waitForCaption(ArmedCaption, 5s)) << nuvra.outputs();
    ASSERT_LT(realtimeMs(), oneMinuteBefore) << "arming took too long";

    const auto calls = notifications->waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u) << nuvra.outputs();
    ASSERT_EQ(decoded(calls[0].args.at("body")), "Il computer si spegnerà tra 1 minuto.");
    notifications->command("invoke " + calls[0].args.at("id") + " snooze");
    ASSERT_TRUE(window->waitForCaption("Spengo alle 22:10", 5s))
        << "the caption is \"" << window->caption() << "\"\n"
        << nuvra.outputs();

    // Shown, the window looks at the clock every second, and sees each step at once.
    ASSERT_TRUE(setWindowManagerState(window->id(), ShownState::Iconic));
    ASSERT_TRUE(setWindowManagerState(window->id(), ShownState::Normal));
    // The keys typed at 22:10 land in another window.
    FocusWindow elsewhere;
    ASSERT_TRUE(elsewhere.failure().empty()) << elsewhere.failure();
    elsewhere.takeFocus();
    const long long ten = stepClock(clockFile, "21:59:58", 2000);
    sleepUntil(ten + 3000);
    EXPECT_TRUE(powerOffs(logind).empty()) << "switched off at the minute put off";
    const long long tenPastTen = stepClock(clockFile, "22:09:58", 2000);
    const auto switchOffs = waitForPowerOffs(logind, 1, tenPastTen + 4000);
    ASSERT_FALSE(switchOffs.empty()) << "no switch-off at 22:10\n" << nuvra.outputs();
    EXPECT_GE(switchOffs.front().realtimeMs, tenPastTen - 20);

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s));
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
}

} // namespace
} // namespace nuvra::test
