#pragma once

// What the D-Bus tests share: the guard that keeps them off a real system bus, the stand-in
// services run as a child process, an environment variable set for one test, and a
// Diagnostics that records.

#include "platform/services/diagnostics.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {

// Why a test that talks to the system bus cannot run here, if it cannot: there must be a
// private bus (as scripts/with-test-session.sh provides), never the machine's own.
std::optional<std::string> whyNoPrivateSystemBus();

// The same for the session bus: the private one of scripts/with-test-session.sh, never the
// user's own.
std::optional<std::string> whyNoPrivateSessionBus();

// Skips every test of a fixture when there is no private system bus.
class PrivateSystemBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = whyNoPrivateSystemBus())
            GTEST_SKIP() << *why;
    }
};

// Whether a name has an owner on the system bus, or on the session bus.
bool nameIsOwned(const QString& name);
bool sessionNameIsOwned(const QString& name);

// Runs the event loop until `done` holds or five seconds have passed; whether it holds.
bool spinUntil(const std::function<bool()>& done);
// Runs the event loop for `ms`, so that whatever was going to arrive has.
void spinFor(int ms);

// A text the notifications stand-in logged percent-encoded, as it was sent.
std::string decoded(const std::string& logged);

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
    // nuvra_notifications_stand_in on the session's private session bus, with `options` as on
    // its command line (e.g. {"--notify", "refuse:..."}).
    static std::unique_ptr<StandIn> notifications(const QStringList& options = {});
    // nuvra_portal_stand_in on the session's private session bus, likewise.
    static std::unique_ptr<StandIn> portal(const QStringList& options = {});
    // nuvra_status_notifier_stand_in on the session's private session bus: a desktop's tray.
    static std::unique_ptr<StandIn> statusNotifierWatcher();
    // nuvra_session_manager_stand_in on the session's private session bus, as GNOME's ("gnome")
    // or KDE's ("kde") session manager.
    static std::unique_ptr<StandIn> sessionManager(const QString& desktop);
    // nuvra_idle_monitor_stand_in on the session's private session bus, as GNOME's ("gnome") or
    // KDE's ("kde") count of the idle time, answering `idle` (milliseconds, "refuse" or
    // "silent").
    static std::unique_ptr<StandIn> idleMonitor(const QString& desktop, const QString& idle);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Empty once the stand-in owns its names; otherwise why it does not.
    const std::string& failure() const { return m_failure; }
    std::vector<LoggedCall> calls() const;
    // The calls, once there are at least `count` of them or ten seconds have passed.
    std::vector<LoggedCall> waitForCalls(std::size_t count) const;
    // Writes a line to the stand-in's standard input (the commands of the session bus's stand-ins).
    void command(const std::string& line);

private:
    // A stand-in owning `sessionName` on the session bus.
    StandIn(const QString& program, const QStringList& arguments, const QString& sessionName);
    void start(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_logPath;
    QStringList m_names;        // on the session's system bus, waited for at the end
    QStringList m_sessionNames; // the same on its session bus
    QProcess m_process;
    std::string m_failure;
};

class RecordingDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

} // namespace nuvra::test
