#include "armed_start.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sstream>

namespace nuvra::test {

using namespace std::chrono_literals;

// Anything unset, unparsable or below 1 gives 1: "0" or "abc" yield 1, while "3" yields 3.
long long testSlowdown() {
    const QByteArray value = qgetenv("NUVRA_TEST_SLOWDOWN");
    bool ok = false;
    const long long slowdown = value.toLongLong(&ok);
    return ok && slowdown >= 1 ? slowdown : 1;
}

void sleepUntil(long long realtime) {
    while (realtimeMs() < realtime)
        QThread::msleep(10);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<LoggedCall> powerOffs(const StandIn& standIn) {
    std::vector<LoggedCall> calls = standIn.calls();
    std::erase_if(calls, [](const LoggedCall& call) { return call.method != PowerOffMethod; });
    return calls;
}

// Polls every 10 ms. Once until is reached it returns what it has, which may be fewer than count,
// so callers check the size.
std::vector<LoggedCall> waitForPowerOffs(const StandIn& standIn, std::size_t count,
                                         long long until) {
    std::vector<LoggedCall> calls = powerOffs(standIn);
    while (calls.size() < count && realtimeMs() < until) {
        QThread::msleep(10);
        calls = powerOffs(standIn);
    }
    return calls;
}

void launchArmed(ArmedProgram& armed, const ScratchHome& home, Launch launch) {
    // The window driver is dropped before the process it drives, and both are emptied before a new
    // launch.
    armed.window.reset();
    armed.nuvra.reset();
    // The seconds are 60 minus the whole-second lead. For example, 4000 ms with slowdown 3 gives
    // 12000 ms, so the clock starts at 21:59:48 when startHour is 21.
    const QString clockStart = QStringLiteral("2030-01-01 %1:59:%2")
                                   .arg(armed.startHour, 2, 10, QLatin1Char('0'))
                                   .arg(60 - armed.startLeadMs() / 1000, 2, 10, QLatin1Char('0'));
    if (launch.clockOffsetFile.isEmpty()) {
        launch.clockStart = clockStart;
    } else {
        // With an offset file, the start time is written into that file instead of being passed as
        // launch.clockStart.
        ASSERT_TRUE(showOnClock(launch.clockOffsetFile, clockStart))
            << "cannot write " << launch.clockOffsetFile.toStdString();
    }
    armed.nuvra.emplace(home, launch);
    ASSERT_TRUE(armed.nuvra->failure().empty()) << armed.nuvra->failure();
    armed.window = WindowDriver::waitFor(armed.nuvra->pid(), 10s);
    ASSERT_TRUE(armed.window) << "nuvra showed no window within 10 s\n" << armed.nuvra->outputs();
    ASSERT_TRUE(armed.window->focus()) << "the clock window did not take the keyboard focus";
    armed.window->typeShutdownTime(ShutdownTime);
    armed.window->clickCommandButton();
    ASSERT_TRUE(armed.window->waitForCaption(armed.armedCaption, 5s))
        << "after typing " << ShutdownTime << " and clicking Attiva the caption is \""
        << armed.window->caption() << "\" (" << armed.window->describe() << ")\n"
        << armed.nuvra->outputs();
}

void ArmedTest::SetUp() {
    EndToEndTest::SetUp();
    if (IsSkipped())
        return;
    if (const auto why = whyNoFakeClock())
        GTEST_SKIP() << *why;
    ASSERT_TRUE(m_home.failure().empty()) << m_home.failure();
}

void FaultWhileArmedTest::SetUp() {
    ArmedTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this one
    // checks before going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(m_elsewhere.failure().empty()) << m_elsewhere.failure();
}

} // namespace nuvra::test
