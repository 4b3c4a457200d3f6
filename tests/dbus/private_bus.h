#pragma once

// What the D-Bus tests share: the guard that keeps them off a real system bus, the stand-in
// services run as a child process, an environment variable set for one test, and a
// Diagnostics that records.

#include "platform/diagnostics.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {

// Why a test that talks to the system bus cannot run here, if it cannot: there must be a
// private bus (as scripts/with-test-session.sh provides), never the machine's own.
std::optional<std::string> whyNoPrivateSystemBus();

// Skips every test of a fixture when there is no private system bus.
class PrivateSystemBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = whyNoPrivateSystemBus())
            GTEST_SKIP() << *why;
    }
};

// Whether a name has an owner on the system bus.
bool nameIsOwned(const QString& name);

// One call as the stand-in logged it.
struct LoggedCall {
    long long realtimeMs = 0;
    std::string method; // interface.member
    std::map<std::string, std::string> args;
};

// nuvra_dbus_stand_in running for the lifetime of this object; killed, and its names seen
// released, when it ends.
class StandIn {
public:
    // `services` as on the stand-in's command line, e.g. {"--login1", "answer"}; on the bus at
    // `busAddress`, or on the session's private system bus when it is empty.
    explicit StandIn(const QStringList& services, const QString& busAddress = {});
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Empty once the stand-in owns its names; otherwise why it does not.
    const std::string& failure() const { return m_failure; }
    std::vector<LoggedCall> calls() const;
    // The calls, once there are at least `count` of them or ten seconds have passed.
    std::vector<LoggedCall> waitForCalls(std::size_t count) const;

private:
    QTemporaryDir m_dir;
    QString m_logPath;
    QStringList m_names; // on the session's bus, waited for at the end
    QProcess m_process;
    std::string m_failure;
};

class RecordingDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

} // namespace nuvra::test
