#pragma once

// Switches the computer off by asking systemd-logind over the system bus, the way a desktop's
// own "Spegni" entry does. Linux with systemd-logind (or elogind) only; the request is the
// non-interactive one, so it succeeds only where the user may power off without a password
// (the usual case for the local user of a desktop session) and is otherwise refused.
// The call is asynchronous: it never holds up the window. Nothing is retried here, since the
// caller asks again at its next tick; so a request that cannot even be sent (no system bus, or
// the bus went away) is told through Diagnostics like a refusal that comes back later, and the
// next request connects to the bus again, finding it once it is back. Each kind of failure is
// told once, and again only after a quiet while, in words that say what to look at.

#include "core/report_throttle.h"
#include "platform/diagnostics.h"
#include "platform/power_off.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <string>

class QEventLoop;

namespace nuvra {

// A new connection to the system bus ($DBUS_SYSTEM_BUS_ADDRESS, or the standard one); it may
// have failed.
using BusConnector = std::function<QDBusConnection()>;
QDBusConnection connectToSystemBus();

// How long an answer to one request is awaited before it counts as none.
inline constexpr std::chrono::seconds PowerOffAnswerLimit{10};

class LogindPowerOff : public PowerOff {
public:
    explicit LogindPowerOff(Diagnostics& diagnostics, BusConnector connect = connectToSystemBus);
    LogindPowerOff(const LogindPowerOff&) = delete;
    LogindPowerOff& operator=(const LogindPowerOff&) = delete;
    ~LogindPowerOff() override;

    // Sends PowerOff(interactive = false) to org.freedesktop.login1 and returns at once,
    // connecting to the system bus first if there is no connection. Never throws: a bus that
    // cannot be reached, a refusal or a missing service is reported through Diagnostics.
    void requestPowerOff() override;

    // Runs the event loop until every request sent so far has been answered, or `limit` has
    // passed, so that a request made just before the program ends reaches logind. Returns
    // whether all were answered. Input events are held back meanwhile.
    bool waitForAnswers(std::chrono::milliseconds limit = std::chrono::seconds(2));

    // Requests sent whose answer has not arrived yet.
    int pendingRequests() const { return m_pending; }

private:
    void answered(const QString& errorName, const QString& errorMessage);
    void report(const std::string& reason);

    Diagnostics& m_diagnostics;
    BusConnector m_connect;
    QDBusConnection m_bus;
    ReportThrottle m_throttle;
    QElapsedTimer m_since;
    int m_pending = 0;
    QEventLoop* m_waiting = nullptr;
    // Parent of the watchers of pending answers, so that an answer arriving after this object
    // is gone finds nobody to call.
    QObject m_watchers;
};

// Why the computer was not switched off, in words for the person reading the log, from the
// D-Bus error of a request (or NoSystemBusError when there was no bus to send it on). Kinds of
// failure that carry no useful detail give one fixed sentence each.
std::string powerOffFailureReason(const std::string& errorName, const std::string& errorMessage);

inline constexpr const char* NoSystemBusError = "org.freedesktop.DBus.Error.Disconnected";

} // namespace nuvra
