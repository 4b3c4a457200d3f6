#pragma once

// Switches the computer off by asking systemd-logind over the system bus, the way a desktop's
// own "Spegni" entry does. Linux with systemd-logind (or elogind) only; the request is the
// non-interactive one, so it succeeds only where the user may power off without a password
// (the usual case for the local user of a desktop session) and is otherwise refused.
// The call is asynchronous: it never holds up the window. A refusal that comes back later is
// told through Diagnostics; nothing is retried here, since the caller asks again on its own.

#include "core/report_throttle.h"
#include "platform/diagnostics.h"
#include "platform/power_off.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>

class QEventLoop;

namespace nuvra {

class LogindPowerOff : public PowerOff {
public:
    explicit LogindPowerOff(Diagnostics& diagnostics,
                            QDBusConnection bus = QDBusConnection::systemBus());
    LogindPowerOff(const LogindPowerOff&) = delete;
    LogindPowerOff& operator=(const LogindPowerOff&) = delete;
    ~LogindPowerOff() override;

    // Sends PowerOff(interactive = false) to org.freedesktop.login1 and returns at once.
    // Throws PlatformError only when the request cannot be sent (no system bus); a refusal
    // or a missing service is reported through Diagnostics when its answer arrives.
    void requestPowerOff() override;

    // Runs the event loop until every request sent so far has been answered, or `limit` has
    // passed, so that a request made just before the program ends reaches logind. Returns
    // whether all were answered. Input events are held back meanwhile.
    bool waitForAnswers(std::chrono::milliseconds limit = std::chrono::seconds(2));

    // Requests sent whose answer has not arrived yet.
    int pendingRequests() const { return m_pending; }

private:
    void answered(const QString& errorName, const QString& errorMessage);

    Diagnostics& m_diagnostics;
    QDBusConnection m_bus;
    ReportThrottle m_throttle;
    QElapsedTimer m_since;
    int m_pending = 0;
    QEventLoop* m_waiting = nullptr;
    // Parent of the watchers of pending answers, so that an answer arriving after this object
    // is gone finds nobody to call.
    QObject m_watchers;
};

} // namespace nuvra
