// An armed evening when the way to logind fails: logind refuses, is missing, dies, or answers
// late, or the system bus itself is missing or goes away. Whatever fails, the clock keeps
// ticking, the keys of the sequence are still typed, the failure is said once on stderr in
// words that say what to look at, and the power-off is asked for again at every tick, so that
// it reaches logind as soon as logind can be reached.
//
// Each case has a system bus of its own (BusDaemon), so that it can be taken away without
// disturbing the session's, and the stand-in for logind on it.

#include "armed_start.h"
#include "bus_daemon.h"
#include "end_to_end_session.h"
#include "focus_window.h"
#include "window_manager_state.h"
#include "xwd_image.h"

#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// What happens to logind or the bus once the first request has reached logind.
enum class Fault { None, LogindDies, BusDies };
// What comes back after the failure has been said, so that the next requests can be seen.
enum class Repair { None, StartLogind, StartBus };

struct BusFault {
    const char* name;
    bool busAtStart;
    QString logindMode; // the stand-in's mode at the start; empty: no logind
    Fault fault;
    std::string said; // in the one line that tells of the failure
    long long saidWithinMs;
    Repair repair;
};

void PrintTo(const BusFault& fault, std::ostream* out) {
    *out << fault.name;
}

const BusFault BusFaults[] = {
    {"logind refuses, access denied", true,
     "refuse:org.freedesktop.DBus.Error.AccessDenied:Access denied", Fault::None,
     "may not switch the computer off without an administrator's password", 3000, Repair::None},
    {"logind refuses, permission denied", true,
     "refuse:org.freedesktop.login1.PermissionDenied:Permission denied", Fault::None,
     "may not switch the computer off without an administrator's password", 3000, Repair::None},
    {"logind refuses, inhibited", true,
     "refuse:org.freedesktop.login1.Inhibited:Inhibited by \"Aggiornamenti\"", Fault::None,
     "holding the shutdown back with an inhibitor lock", 3000, Repair::None},
    {"logind absent", true, "", Fault::None, "systemd-logind is not running", 3000,
     Repair::StartLogind},
    {"logind dies", true, "answer", Fault::LogindDies, "systemd-logind is not running", 3000,
     Repair::StartLogind},
    // The program waits 10 s for an answer; the test does not wait for 30.
    {"logind answers after 30 s", true, "delay:30000", Fault::None,
     "systemd-logind did not answer within 10 s", 14000, Repair::None},
    {"no system bus at start", false, "", Fault::None, "there is no connection to the system bus",
     3000, Repair::StartBus},
    {"the system bus goes away", true, "answer", Fault::BusDies,
     "there is no connection to the system bus", 3000, Repair::StartBus},
};

class BusFaultWhileArmed : public FaultWhileArmedTest,
                           public ::testing::WithParamInterface<BusFault> {
protected:
    void startLogind(const QString& mode) {
        m_logind.reset();
        m_logind.emplace(QStringList{"--login1", mode}, m_bus.address());
        ASSERT_TRUE(m_logind->failure().empty()) << m_logind->failure();
    }

    // The bus and logind as the case begins, and the program armed for 22:00 on that bus. A
    // machine too busy to arm before 22:00 gets a second try, with a fresh logind.
    void startArmed(const BusFault& c) {
        if (c.busAtStart) {
            ASSERT_EQ(m_bus.start(), "");
        }
        for (int attempt = 1;; ++attempt) {
            if (!c.logindMode.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(startLogind(c.logindMode));
            }
            Launch launch;
            launch.environment = {QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=") + m_bus.address()};
            ASSERT_NO_FATAL_FAILURE(launchArmed(m_armed, m_home, launch));
            if (m_armed.armedInTime())
                break;
            ASSERT_LT(attempt, 2) << "arming took longer than the " << m_armed.startLeadMs()
                                  << " ms before 22:00, twice";
            std::cout << "[ note ] arming took too long; starting again\n";
        }
        // The user has gone on to another window; the keys typed at 22:00 land there.
        m_elsewhere.takeFocus();
    }

    // The lines on stderr that tell of the power-off failing.
    std::vector<std::string> failureReports() const {
        std::vector<std::string> reports;
        for (const std::string& line : linesOf(m_armed.nuvra->standardError()))
            if (line.find("not switched off") != std::string::npos)
                reports.push_back(line);
        return reports;
    }

    BusDaemon m_bus;
    std::optional<StandIn> m_logind;
    ArmedProgram m_armed;
};

TEST_P(BusFaultWhileArmed, TheClockGoesOnTheKeysAreTypedAndThePowerOffIsAskedAgain) {
    const BusFault& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startArmed(c));
    NuvraProcess& nuvra = *m_armed.nuvra;

    long long faultAt = m_armed.minuteStartMs();
    if (c.fault != Fault::None) {
        const auto first = waitForPowerOffs(*m_logind, 1, m_armed.minuteStartMs() + 5000);
        ASSERT_FALSE(first.empty()) << "no power-off request within 5 s after 22:00\n"
                                    << nuvra.outputs();
        if (c.fault == Fault::BusDies)
            m_bus.stop();
        m_logind.reset();
        faultAt = realtimeMs();
    }

    // Said once, in words that say what to look at.
    std::vector<std::string> reports = failureReports();
    while (reports.empty() && realtimeMs() < faultAt + c.saidWithinMs) {
        QThread::msleep(50);
        reports = failureReports();
    }
    ASSERT_EQ(reports.size(), 1u) << nuvra.outputs();
    EXPECT_NE(reports[0].find(c.said), std::string::npos) << reports[0];

    // The keys of the sequence go on reaching the window that has the focus.
    const long tabs = m_elsewhere.count("Tab");
    QThread::msleep(1500);
    EXPECT_GT(m_elsewhere.count("Tab"), tabs) << "no key reached the focused window for 1.5 s";

    // Minimised, the clock is not drawn; shown again from the task bar, it ticks.
    if (!QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty()) {
        const unsigned long window = m_armed.window->id();
        ASSERT_TRUE(setWindowManagerState(window, ShownState::Iconic));
        ASSERT_TRUE(setWindowManagerState(window, ShownState::Normal));
        std::string error;
        EXPECT_TRUE(pictureChanges(window, 2500ms, error)) << error;
    }
    // Nothing else was said, and that only once, however many requests failed meanwhile.
    std::vector<std::string> said = linesOf(nuvra.standardError());
    std::erase(said, std::string());
    EXPECT_EQ(said, reports) << nuvra.outputs();

    // Asked again: once logind can be reached, the next requests reach it.
    if (c.repair == Repair::StartBus) {
        ASSERT_EQ(m_bus.start(), "");
    }
    if (c.repair != Repair::None) {
        ASSERT_NO_FATAL_FAILURE(startLogind(QStringLiteral("answer")));
    }
    const std::size_t before = powerOffs(*m_logind).size();
    const auto after = waitForPowerOffs(*m_logind, before + 1, realtimeMs() + 5000);
    EXPECT_GT(after.size(), before) << "no power-off request reached logind within 5 s\n"
                                    << nuvra.outputs();

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end on SIGTERM";
    EXPECT_TRUE(nuvra.exitedNormally());
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
}

INSTANTIATE_TEST_SUITE_P(Cases, BusFaultWhileArmed, ::testing::ValuesIn(BusFaults),
                         [](const auto& info) { return testName(info.param.name); });

} // namespace
} // namespace nuvra::test
