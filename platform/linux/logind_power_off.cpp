#include "logind_power_off.h"

#include "platform/platform_error.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

namespace nuvra {

namespace {

constexpr const char* Service = "org.freedesktop.login1";
constexpr const char* Path = "/org/freedesktop/login1";
constexpr const char* Interface = "org.freedesktop.login1.Manager";

} // namespace

LogindPowerOff::LogindPowerOff(Diagnostics& diagnostics, QDBusConnection bus)
    : m_diagnostics(diagnostics), m_bus(std::move(bus)) {
    m_since.start();
}

LogindPowerOff::~LogindPowerOff() = default;

void LogindPowerOff::requestPowerOff() {
    if (!m_bus.isConnected())
        throw PlatformError("cannot ask logind to switch the computer off: the system bus is not "
                            "connected (" +
                            m_bus.lastError().message().toStdString() + ")");
    // A message built by hand, not a QDBusInterface: that would first ask the service to
    // describe itself, synchronously, and a busy or missing service would freeze the window.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "PowerOff");
    call << false; // interactive: no password prompt at shutdown time, nobody may be there
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), &m_watchers);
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
    if (!errorName.isEmpty()) {
        const std::string report =
            "nuvra: logind did not switch the computer off: " + errorName.toStdString() + ": " +
            errorMessage.toStdString();
        if (const auto line = m_throttle.admit(report, m_since.elapsed()))
            m_diagnostics.report(*line);
    }
    if (m_pending == 0 && m_waiting)
        m_waiting->quit();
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
