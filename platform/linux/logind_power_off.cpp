#include "logind_power_off.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <initializer_list>

namespace nuvra {

namespace {

constexpr const char* Service = "org.freedesktop.login1";
constexpr const char* Path = "/org/freedesktop/login1";
constexpr const char* Interface = "org.freedesktop.login1.Manager";

bool endsWithAny(const std::string& name, std::initializer_list<const char*> endings) {
    for (const std::string ending : endings)
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

} // namespace

QDBusConnection connectToSystemBus() {
    // Qt keeps a connection under its name, failed or not, and hands it out again for that
    // name; every attempt takes a new name, and lets go of it at once, so that the connection
    // lives exactly as long as the copy returned.
    static int attempts = 0;
    const QString name = QStringLiteral("nuvra-logind-%1").arg(++attempts);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    QDBusConnection::disconnectFromBus(name);
    return bus;
}

std::string powerOffFailureReason(const std::string& errorName, const std::string& errorMessage) {
    const std::string detail = " (" + errorName + ": " + errorMessage + ")";
    if (errorName == NoSystemBusError)
        return "there is no connection to the system bus";
    const std::string notRunning = "systemd-logind is not running (nothing answers as "
                                   "org.freedesktop.login1 on the system bus)";
    if (endsWithAny(errorName, {".ServiceUnknown", ".NameHasNoOwner", ".ServiceUnavailable"}) ||
        errorName.find(".Spawn.") != std::string::npos)
        return notRunning;
    // The bus answers a call for a service that went away before answering with NoReply too.
    if (endsWithAny(errorName, {".NoReply"}) &&
        errorMessage.find("disconnected") != std::string::npos)
        return notRunning;
    if (endsWithAny(errorName, {".NoReply", ".Timeout", ".TimedOut"}))
        return "systemd-logind did not answer within " +
               std::to_string(PowerOffAnswerLimit.count()) + " s";
    if (errorName.find("Inhibit") != std::string::npos)
        return "a program is holding the shutdown back with an inhibitor lock (systemd-inhibit "
               "--list shows which)" +
               detail;
    if (endsWithAny(errorName, {".AccessDenied", ".PermissionDenied", ".NotAuthorized",
                                ".InteractiveAuthorizationRequired"}))
        return "this user may not switch the computer off without an administrator's password" +
               detail;
    return "systemd-logind refused" + detail;
}

LogindPowerOff::LogindPowerOff(Diagnostics& diagnostics, BusConnector connect)
    : m_diagnostics(diagnostics), m_connect(std::move(connect)), m_bus(m_connect()) {
    m_since.start();
}

LogindPowerOff::~LogindPowerOff() = default;

void LogindPowerOff::requestPowerOff() {
    // A bus that was missing at start, or went away, may be back.
    if (!m_bus.isConnected())
        m_bus = m_connect();
    if (!m_bus.isConnected()) {
        report(powerOffFailureReason(NoSystemBusError, ""));
        return;
    }
    // A message built by hand, not a QDBusInterface: that would first ask the service to
    // describe itself, synchronously, and a busy or missing service would freeze the window.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "PowerOff");
    call << false; // interactive: no password prompt at shutdown time, nobody may be there
    const int timeoutMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(PowerOffAnswerLimit).count());
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), &m_watchers);
    ++m_pending;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         const QDBusError error = done->error();
                         answered(error.isValid() ? error.name() : QString(), error.message());
                     });
}

void LogindPowerOff::answered(const QString& errorName, const QString& errorMessage) {
    --m_pending;
    if (!errorName.isEmpty())
        report(powerOffFailureReason(errorName.toStdString(), errorMessage.toStdString()));
    if (m_pending == 0 && m_waiting)
        m_waiting->quit();
}

void LogindPowerOff::report(const std::string& reason) {
    const std::string line =
        "nuvra: the computer was not switched off: " + reason + "; asking again at every tick";
    if (const auto admitted = m_throttle.admit(line, m_since.elapsed()))
        m_diagnostics.report(*admitted);
}

bool LogindPowerOff::waitForAnswers(std::chrono::milliseconds limit) {
    if (m_pending == 0)
        return true;
    QEventLoop loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    m_waiting = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waiting = nullptr;
    return m_pending == 0;
}

} // namespace nuvra
