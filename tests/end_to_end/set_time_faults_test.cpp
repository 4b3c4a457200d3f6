// Setting the clock while a shutdown is armed, when timedated is missing, refuses, has automatic
// synchronisation on, or never answers: the user is told in a box (or the program goes on
// waiting, up to its limit of minutes, as for a password), and meanwhile the armed shutdown
// comes on time. The Italian words of each reason are checked where the program makes them
// (tests/dbus, tests/window); from outside, a box's text cannot be read.

#include "armed_start.h"
#include "end_to_end_session.h"
#include "focus_window.h"
#include "window_driver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* SetTimeMethod = "org.freedesktop.timedate1.SetTime";

struct SetTimeFault {
    const char* name;
    QString timedateMode; // the stand-in's mode; empty: no timedated
    bool warns;           // a warning box follows the answer; otherwise the answer is awaited
};

void PrintTo(const SetTimeFault& fault, std::ostream* out) {
    *out << fault.name;
}

const SetTimeFault SetTimeFaults[] = {
    {"timedated absent", "", true},
    {"timedated refuses", "refuse:org.freedesktop.DBus.Error.AccessDenied:Access denied", true},
    {"automatic synchronisation on",
     "refuse:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Automatic time "
     "synchronization is enabled",
     true},
    {"timedated never answers", "silent", false},
};

class SetTimeFaultWhileArmed : public FaultWhileArmedTest,
                               public ::testing::WithParamInterface<SetTimeFault> {
protected:
    long setTimeCalls() const {
        const auto calls = m_services->calls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const LoggedCall& call) { return call.method == SetTimeMethod; });
    }

    std::optional<StandIn> m_services;
    ArmedProgram m_armed;
};

TEST_P(SetTimeFaultWhileArmed, TheBoxTellsAndTheShutdownComesOnTime) {
    const SetTimeFault& c = GetParam();
    QStringList services = {"--login1", "answer"};
    if (!c.timedateMode.isEmpty())
        services << "--timedate1" << c.timedateMode;
    m_services.emplace(services);
    ASSERT_TRUE(m_services->failure().empty()) << m_services->failure();
    // Time to arm, then to go through the set-time box before 22:00.
    m_armed.leadMs = 9000;
    ASSERT_NO_FATAL_FAILURE(launchArmed(m_armed, m_home, Launch{}));
    NuvraProcess& nuvra = *m_armed.nuvra;
    const long long pid = nuvra.pid();

    ASSERT_TRUE(m_armed.window->focus());
    m_armed.window->chooseSetTimeByKeys();
    std::vector<unsigned long> boxes;
    for (int i = 0; i < 100 && boxes.empty(); ++i, QThread::msleep(50))
        boxes = shownWindows(pid, BoxTitle);
    ASSERT_EQ(boxes.size(), 1u) << "the set-time box did not open\n" << nuvra.outputs();
    const unsigned long inputBox = boxes.front();
    answerBox("12:00:00");

    if (c.warns) {
        unsigned long warning = 0;
        for (int i = 0; i < 100 && !warning; ++i, QThread::msleep(50))
            for (const unsigned long box : shownWindows(pid, BoxTitle))
                if (box != inputBox)
                    warning = box;
        ASSERT_NE(warning, 0u) << "no warning box followed the answer\n" << nuvra.outputs();
    } else {
        for (int i = 0; i < 100 && setTimeCalls() == 0; ++i)
            QThread::msleep(50);
        EXPECT_EQ(shownWindows(pid, BoxTitle).size(), 0u) << "a box is shown while waiting";
    }
    if (!c.timedateMode.isEmpty()) {
        EXPECT_EQ(setTimeCalls(), 1) << "the answer did not reach timedated";
    }
    ASSERT_LT(realtimeMs(), m_armed.minuteStartMs()) << "the box took until 22:00; too slow";

    // The user has gone on to another window; the keys typed at 22:00 land there.
    m_elsewhere.takeFocus();
    const auto first = waitForPowerOffs(*m_services, 1, m_armed.minuteStartMs() + 5000);
    ASSERT_FALSE(first.empty()) << "no power-off request within 5 s after 22:00\n"
                                << nuvra.outputs();
    const long long delay = first.front().realtimeMs - m_armed.minuteStartMs();
    EXPECT_GE(delay, 0) << "the power-off was requested before 22:00";
    EXPECT_LE(delay, 1500) << "the power-off was requested too long after 22:00";
    sleepUntil(first.front().realtimeMs + 1000);
    EXPECT_GT(m_elsewhere.count("Tab"), 0) << "no key of the sequence reached the focused window";
    // The warning is still there to be read, or the answer still awaited.
    EXPECT_EQ(shownWindows(pid, BoxTitle).size(), c.warns ? 1u : 0u);

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end on SIGTERM";
    EXPECT_TRUE(nuvra.exitedNormally());
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
    EXPECT_EQ(nuvra.standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SetTimeFaultWhileArmed, ::testing::ValuesIn(SetTimeFaults),
                         [](const auto& info) { return testName(info.param.name); });

} // namespace
} // namespace nuvra::test
