#include "private_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace nuvra::test {

std::optional<std::string> whyNoPrivateSystemBus() {
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        return "DBUS_SYSTEM_BUS_ADDRESS is not set: run the tests through "
               "scripts/with-test-session.sh, which provides a private system bus";
    // Any address that mentions the standard socket path counts as the machine's own bus; a
    // private bus at another path passes.
    if (address.contains("/run/dbus/system_bus_socket"))
        return "DBUS_SYSTEM_BUS_ADDRESS names the machine's own system bus; these tests run only "
               "on a private one (scripts/with-test-session.sh)";
    return std::nullopt;
}

std::optional<std::string> whyNoPrivateSessionBus() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray privateHome = qgetenv("HOME_FOR_TESTS");
    // The private session bus is recognised only by its address containing the private home path,
    // so either variable being unset refuses the test.
    if (address.isEmpty() || privateHome.isEmpty() || !address.contains(privateHome))
        return "DBUS_SESSION_BUS_ADDRESS is not the private session bus of "
               "scripts/with-test-session.sh; these tests run only on that one";
    return std::nullopt;
}

bool nameIsOwned(const QString& name) {
    return QDBusConnection::systemBus().interface()->isServiceRegistered(name).value();
}

bool sessionNameIsOwned(const QString& name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

bool spinUntil(const std::function<bool()>& done) {
    // Five seconds in all. `done` is checked once more after the loop, so a condition that became
    // true on the last pass still reports true.
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        // Each pass gives events at most 10 ms, and the 2 ms sleep keeps the loop from spinning
        // hot when nothing is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

void spinFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::string decoded(const std::string& logged) {
    // For example, a logged "a%20b" comes back as "a b".
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(logged)).toStdString();
}

StandIn::StandIn(const QStringList& services, const QString& busAddress) {
    // With no address, the child inherits this process's system bus, so the names it will own are
    // recorded for the destructor to wait on. With an address, no names are recorded.
    if (busAddress.isEmpty()) {
        // Services come as option/value pairs, so only even indices are options. For example,
        // {"--login1", "answer"} records "org.freedesktop." + "login1".
        for (int i = 0; i + 1 < services.size(); i += 2)
            if (services[i] == "--login1" || services[i] == "--timedate1")
                m_names << "org.freedesktop." + services[i].mid(2);
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        m_process.setProcessEnvironment(environment);
    }
    start(NUVRA_STAND_IN, services);
}

StandIn::StandIn(const QString& program, const QStringList& arguments, const QString& sessionName) {
    // Only the session bus is watched for this name when the object ends.
    m_sessionNames << sessionName;
    start(program, arguments);
}

std::unique_ptr<StandIn> StandIn::notifications(const QStringList& options) {
    return std::unique_ptr<StandIn>(
        new StandIn(NUVRA_NOTIFICATIONS_STAND_IN, options, "org.freedesktop.Notifications"));
}

std::unique_ptr<StandIn> StandIn::portal(const QStringList& options) {
    return std::unique_ptr<StandIn>(
        new StandIn(NUVRA_PORTAL_STAND_IN, options, "org.freedesktop.portal.Desktop"));
}

std::unique_ptr<StandIn> StandIn::statusNotifierWatcher() {
    return std::unique_ptr<StandIn>(
        new StandIn(NUVRA_STATUS_NOTIFIER_STAND_IN, {}, "org.kde.StatusNotifierWatcher"));
}

std::unique_ptr<StandIn> StandIn::sessionManager(const QString& desktop) {
    // Any desktop other than "gnome" gets KDE's name.
    return std::unique_ptr<StandIn>(
        new StandIn(NUVRA_SESSION_MANAGER_STAND_IN, {"--desktop", desktop},
                    desktop == "gnome" ? "org.gnome.SessionManager" : "org.kde.Shutdown"));
}

std::unique_ptr<StandIn> StandIn::idleMonitor(const QString& desktop, const QString& idle) {
    return std::unique_ptr<StandIn>(new StandIn(
        NUVRA_IDLE_MONITOR_STAND_IN, {"--desktop", desktop, "--idle", idle},
        desktop == "gnome" ? "org.gnome.Mutter.IdleMonitor" : "org.freedesktop.ScreenSaver"));
}

void StandIn::command(const std::string& line) {
    // The child reads its commands as lines, so the newline is what makes it act on this one.
    m_process.write(QByteArray::fromStdString(line + "\n"));
    m_process.waitForBytesWritten(1000);
}

void StandIn::start(const QString& program, const QStringList& arguments) {
    // The log lives in the temporary directory and is removed with it when this object ends.
    m_logPath = m_dir.filePath("calls.log");
    // The child's errors reach the test's own stderr (the "message above" of a failure), while
    // stdout stays readable here for "ready".
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, QStringList{"--log", m_logPath} + arguments);
    if (!m_process.waitForStarted(10000)) {
        m_failure = "the stand-in did not start: " + m_process.errorString().toStdString();
        return;
    }
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    // Output is accumulated because "ready\n" may arrive split across several reads.
    while (!output.contains("ready\n")) {
        // Stops early if the child has already exited instead of waiting out the full ten seconds.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_process.waitForFinished(1000);
            m_failure = "the stand-in did not become ready (exit status " +
                        std::to_string(m_process.exitCode()) + "); see its message above";
            return;
        }
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
    }
}

StandIn::~StandIn() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // The bus frees the names once it notices the closed connection; a test that follows must
    // not find them still owned.
    const QDeadlineTimer deadline(10000);
    // One deadline covers every name on both buses, so the destructor waits ten seconds at most,
    // not ten per name.
    for (const QString& name : m_names) {
        while (!deadline.hasExpired() && nameIsOwned(name))
            QThread::msleep(10);
    }
    for (const QString& name : m_sessionNames) {
        while (!deadline.hasExpired() && sessionNameIsOwned(name))
            QThread::msleep(10);
    }
}

std::vector<LoggedCall> StandIn::calls() const {
    std::vector<LoggedCall> calls;
    QFile file(m_logPath);
    // A missing log, as after a failed start, yields no calls.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    std::istringstream lines(file.readAll().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        LoggedCall call;
        // For example, "1790000000123 org.freedesktop.login1.Manager.PowerOff interactive=false"
        // gives realtimeMs 1790000000123, that method, and args {"interactive": "false"}.
        fields >> call.realtimeMs >> call.method;
        std::string arg;
        while (fields >> arg) {
            const auto equals = arg.find('=');
            // A field without '=' maps to an empty value; a repeated key keeps its last value.
            call.args[arg.substr(0, equals)] =
                equals == std::string::npos ? std::string() : arg.substr(equals + 1);
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<LoggedCall> StandIn::waitForCalls(std::size_t count) const {
    const QDeadlineTimer deadline(10000);
    auto logged = calls();
    // The whole log is re-read every 10 ms. At the deadline, whatever is there is returned, even
    // if it is fewer than `count`.
    while (logged.size() < count && !deadline.hasExpired()) {
        QThread::msleep(10);
        logged = calls();
    }
    return logged;
}

} // namespace nuvra::test
