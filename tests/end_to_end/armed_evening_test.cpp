// An armed evening, lived through by the real program: its clock is started a few seconds
// before 22:00 with libfaketime, the user types 22:00 and clicks Attiva, and the stand-in for
// logind on the private system bus records what the program asks of it.

#include "armed_start.h"
#include "end_to_end_session.h"
#include "focus_window.h"
#include "ini_text.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

long long countBetween(const std::vector<LoggedCall>& calls, long long from, long long to) {
    return std::count_if(calls.begin(), calls.end(), [&](const LoggedCall& call) {
        return call.realtimeMs >= from && call.realtimeMs < to;
    });
}

// Lines that tell of something failing, whatever their case.
std::vector<std::string> failureLines(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text)) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("failed") != std::string::npos)
            found.push_back(line);
    }
    return found;
}

class ArmedEvening : public ArmedTest {
protected:
    // Starts the stand-in with `services`, then nuvra with `arguments` and its clock its lead
    // before 22:00, armed for 22:00. A machine too busy to arm the window before 22:00 gets a
    // second try, with a fresh stand-in so that no request of the first one is counted.
    void startArmed(const QStringList& services, const QStringList& arguments) {
        for (int attempt = 1;; ++attempt) {
            m_armed.window.reset();
            m_armed.nuvra.reset();
            m_standIn.reset();
            m_standIn.emplace(services);
            ASSERT_TRUE(m_standIn->failure().empty()) << m_standIn->failure();
            Launch launch;
            launch.arguments = arguments;
            ASSERT_NO_FATAL_FAILURE(launchArmed(m_armed, m_home, launch));
            if (m_armed.armedInTime())
                break;
            ASSERT_LT(attempt, 2) << "arming took longer than the " << m_armed.startLeadMs()
                                  << " ms before 22:00, twice";
            std::cout << "[ note ] arming took longer than the " << m_armed.startLeadMs()
                      << " ms before 22:00; starting again\n";
        }
        m_nuvra = &*m_armed.nuvra;
        m_window = &*m_armed.window;
    }

    long long minuteStartMs() const { return m_armed.minuteStartMs(); }

    std::optional<StandIn> m_standIn;
    ArmedProgram m_armed;
    NuvraProcess* m_nuvra = nullptr;
    WindowDriver* m_window = nullptr;
};

TEST_F(ArmedEvening, AsksToSwitchOffFromTheMinuteUntilDisarmed) {
    ASSERT_NO_FATAL_FAILURE(startArmed({"--login1", "answer"}, {}));

    // The user has gone on to another window; the keys typed at 22:00 land there.
    FocusWindow elsewhere;
    ASSERT_TRUE(elsewhere.failure().empty()) << elsewhere.failure();
    elsewhere.takeFocus();
    ASSERT_EQ(focusedWindow(), elsewhere.id()) << "the other window did not get the focus";

    const auto first = waitForPowerOffs(*m_standIn, 1, minuteStartMs() + 5000);
    ASSERT_FALSE(first.empty()) << "no power-off request within 5 s after 22:00\n"
                                << m_nuvra->outputs();
    const long long firstAt = first.front().realtimeMs;
    const long long delay = firstAt - minuteStartMs();
    std::cout << "[ measured ] first power-off request " << delay << " ms after 22:00\n";
    EXPECT_GE(delay, 0) << "the power-off was requested before 22:00";
    EXPECT_LE(delay, 1500) << "the power-off was requested too long after 22:00";
    EXPECT_EQ(first.front().args.at("interactive"), "false");
    EXPECT_EQ(first.front().args.at("allow_interactive_authorization"), "false");

    // The requests repeat, three at each half-second tick of the second stage, from one second
    // after the first one, when that stage is running.
    sleepUntil(firstAt + 4000);
    const double perSecond =
        static_cast<double>(countBetween(powerOffs(*m_standIn), firstAt + 1000, firstAt + 4000)) /
        3.0;
    std::cout << "[ measured ] " << perSecond << " power-off requests a second\n";
    EXPECT_GE(perSecond, 4.0);
    EXPECT_LE(perSecond, 8.0);

    // Disattiva sits where Attiva was.
    m_window->clickCommandButton();
    const long long clickedAt = realtimeMs();
    // Requests of a tick already under way when the click arrived still come in.
    sleepUntil(clickedAt + 1000);
    const std::size_t afterClick = powerOffs(*m_standIn).size();
    sleepUntil(clickedAt + 3000);
    const auto all = powerOffs(*m_standIn);
    std::cout << "[ measured ] " << countBetween(all, clickedAt, clickedAt + 3000)
              << " power-off requests after the click on Disattiva\n";
    EXPECT_EQ(all.size(), afterClick) << "the requests went on after Disattiva";

    m_nuvra->terminate();
    ASSERT_TRUE(m_nuvra->waitForExit(10s)) << "nuvra did not end on SIGTERM";
    EXPECT_TRUE(m_nuvra->exitedNormally());
    EXPECT_EQ(m_nuvra->exitCode(), 0);
    EXPECT_TRUE(failureLines(m_nuvra->standardError()).empty()) << m_nuvra->outputs();
}

TEST_F(ArmedEvening, ClosesItselfWhenItsOwnWindowIsActive) {
    ASSERT_NO_FATAL_FAILURE(startArmed({"--login1", "answer"}, {}));
    ASSERT_EQ(focusedWindow(), m_window->id()) << "the clock window lost the focus";

    // The first keys of the sequence choose File > Exit in the program's own window; the rest of
    // that tick still asks for the power-off before the program ends.
    const auto limit =
        std::chrono::milliseconds(std::max(0LL, minuteStartMs() + 6000 - realtimeMs()));
    ASSERT_TRUE(m_nuvra->waitForExit(limit)) << "nuvra was still running 6 s after 22:00\n"
                                             << m_nuvra->outputs();
    EXPECT_GE(realtimeMs(), minuteStartMs()) << "nuvra ended before 22:00";
    EXPECT_TRUE(m_nuvra->exitedNormally());
    EXPECT_EQ(m_nuvra->exitCode(), 0) << m_nuvra->outputs();
    EXPECT_FALSE(powerOffs(*m_standIn).empty()) << "nuvra ended without asking for the power-off";
    EXPECT_TRUE(failureLines(m_nuvra->standardError()).empty()) << m_nuvra->outputs();

    IniText ini = readIniText(m_home.settingsFilePath());
    for (const char* key : {"Hcolor", "Mcolor", "Scolor"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ini["Hands"][key], "\" 0\"");
    }
}

TEST_F(ArmedEvening, SimulationPrintsTheSequenceAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(
        startArmed({"--login1", "answer", "--timedate1", "answer"}, {"--simulate"}));
    // Its own window keeps the focus: real keys would choose File > Exit there.
    ASSERT_EQ(focusedWindow(), m_window->id()) << "the clock window lost the focus";

    const std::string powerOffText = "richiesta di spegnimento del computer (non inviata)";
    const auto powerOffLines = [&] {
        const auto lines = linesOf(m_nuvra->standardOutput());
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(powerOffText) != std::string::npos;
        });
    };
    // The first stage's request and a tick of the second stage.
    const long long until = minuteStartMs() + 6000;
    while (powerOffLines() < 4 && realtimeMs() < until)
        QThread::msleep(20);
    EXPECT_FALSE(m_nuvra->waitForExit(0ms)) << "nuvra ended by itself: keys reached its window";
    m_nuvra->terminate();
    ASSERT_TRUE(m_nuvra->waitForExit(10s)) << "nuvra did not end on SIGTERM";
    EXPECT_EQ(m_nuvra->exitCode(), 0);

    // "2030-01-01 22:00:00.512 [simulazione] what": the program's own clock, faked.
    struct Printed {
        std::string stamp;
        std::string what;
    };
    std::vector<Printed> printed;
    const std::string marker = " [simulazione] ";
    for (const std::string& line : linesOf(m_nuvra->standardOutput())) {
        const auto at = line.find(marker);
        ASSERT_NE(at, std::string::npos) << "an unexpected line on stdout: " << line;
        printed.push_back({line.substr(0, at), line.substr(at + marker.size())});
    }
    ASSERT_GE(printed.size(), 6u) << m_nuvra->outputs();
    const std::vector<std::string> firstStage = {
        "tasti \"%{F}\" (attendendo che siano elaborati)",
        "tasti \"{Up}\" (attendendo che siano elaborati)",
        "tasti \"{Enter}\" (attendendo che siano elaborati)",
        "tasti \"{Tab}\" (attendendo che siano elaborati)",
        "tasti \"{Enter}\" (attendendo che siano elaborati)",
        powerOffText,
    };
    for (std::size_t i = 0; i < firstStage.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(printed[i].what, firstStage[i]);
    }
    EXPECT_GE(powerOffLines(), 4) << m_nuvra->outputs();
    for (const Printed& line : printed) {
        SCOPED_TRACE(line.stamp + " " + line.what);
        EXPECT_EQ(line.stamp.size(), std::string("2030-01-01 22:00:00.000").size());
        EXPECT_GE(line.stamp, "2030-01-01 22:00:00.000") << "printed before 22:00";
        EXPECT_LT(line.stamp, "2030-01-01 22:00:10.000");
    }
    EXPECT_LE(printed[5].stamp, "2030-01-01 22:00:01.500")
        << "the power-off came too long after 22:00";

    EXPECT_TRUE(m_standIn->calls().empty())
        << "the simulation reached the services on the bus; first call: "
        << m_standIn->calls().front().method;
}

} // namespace
} // namespace nuvra::test
