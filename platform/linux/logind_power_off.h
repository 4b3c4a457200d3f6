#pragma once

// Switches the computer off, restarts, suspends or hibernates it, locks the screen or ends the
// session by asking systemd-logind over the system bus, the way a desktop's own entries do. The
// session is ended through the desktop's session manager on the session bus where one runs
// (GNOME's org.gnome.SessionManager, KDE's org.kde.Shutdown), so that its programs may ask to
// save first; through logind's TerminateSession otherwise. Linux with systemd-logind (or elogind)
// only; the requests are the non-interactive ones, so they succeed only where the user may act
// without a password (the usual case for the local user of a desktop session) and are otherwise
// refused.
// The power-off and the restart are asynchronous: they never hold up the window. Nothing is
// retried here, since the caller asks again at its next tick; so a request that cannot even be
// sent (no system bus, or the bus went away) is told through Diagnostics like a refusal that
// comes back later, and the next request connects to the bus again, finding it once it is back.
// Each kind of failure is told once, and again only after a quiet while, in words that say what
// to look at. A suspend or hibernate request, whose answer the caller needs, and the questions
// (can it hibernate, which locks are held) are answered by logind at once: they are awaited, for
// a few seconds at most.

#include "core/report_throttle.h"
#include "platform/services/diagnostics.h"
#include "platform/services/power_control.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace nuvra {

// A new connection to the system bus ($DBUS_SYSTEM_BUS_ADDRESS, or the standard one); it may
// have failed.
using BusConnector = std::function<QDBusConnection()>;
QDBusConnection connectToSystemBus();

// How long an answer to one request is awaited before it counts as none: a power-off or
// restart in the background, a suspend or hibernate with the window held, and a question.
inline constexpr std::chrono::seconds PowerOffAnswerLimit{10};
inline constexpr std::chrono::seconds SleepAnswerLimit{5};
inline constexpr std::chrono::seconds QuestionAnswerLimit{2};

class LogindPowerOff : public PowerControl {
public:
    explicit LogindPowerOff(Diagnostics& diagnostics, BusConnector connect = connectToSystemBus,
                            QDBusConnection sessionBus = QDBusConnection::sessionBus());
    LogindPowerOff(const LogindPowerOff&) = delete;
    LogindPowerOff& operator=(const LogindPowerOff&) = delete;
    ~LogindPowerOff() override;

    // Sends PowerOff(interactive = false) to org.freedesktop.login1 and returns at once,
    // connecting to the system bus first if there is no connection. Never throws: a bus that
    // cannot be reached, a refusal or a missing service is reported through Diagnostics.
    void requestPowerOff() override;
    // As requestPowerOff, with Reboot(interactive = false).
    void requestReboot() override;
    // As requestPowerOff: the desktop's session manager asked to log out without its own
    // confirmation box, or logind's TerminateSession for this session.
    void requestLogout() override;
    // logind's LockSession for this session, awaited and reported as requestSleep.
    bool requestLock() override;
    // Suspend(false) or Hibernate(false), awaited. A refusal, or no answer, is reported once for a
    // run of refusals (those asked again within a minute of the one before), and again when its
    // reason changes.
    bool requestSleep(ShutdownAction action) override;
    // CanHibernate answers "yes". A failure to ask is reported once, and counts as no.
    bool canHibernate() override;
    // ListInhibitors; throws PlatformError saying why when the locks cannot be listed.
    std::vector<Inhibitor> inhibitors() override;

    // Runs the event loop until every request sent so far has been answered, or `limit` has
    // passed, so that a request made just before the program ends reaches logind. Returns
    // whether all were answered. Input events are held back meanwhile.
    bool waitForAnswers(std::chrono::milliseconds limit = std::chrono::seconds(2));

    // Requests sent whose answer has not arrived yet.
    int pendingRequests() const { return m_pending; }

private:
    bool connected();
    void send(ShutdownAction action, QDBusMessage call, QDBusConnection& bus);
    bool askAndWait(ShutdownAction action, const char* method, const QVariantList& arguments);
    // Calls `method` and waits for its answer, at most `limit`: an error message when there was
    // none, or no bus to ask on.
    QDBusMessage callAndWait(const char* method, const QVariantList& arguments,
                             std::chrono::milliseconds limit);
    void answered(ShutdownAction action, const QString& errorName, const QString& errorMessage);
    // The line that reports a failed request, the locks holding it back named when it was one
    // (asked of logind only then, so that a line held back costs no question).
    std::string failureLine(ShutdownAction action, const std::string& errorName,
                            const std::string& errorMessage, bool nameLocks);
    std::string blockingLocks(ShutdownAction action);

    Diagnostics& m_diagnostics;
    BusConnector m_connect;
    QDBusConnection m_bus;
    QDBusConnection m_sessionBus;
    ReportThrottle m_throttle;
    ReportOnce m_sleepRunReported;
    std::optional<qint64> m_lastSleepRefusalMs;
    ReportOnce m_questionReported;
    QElapsedTimer m_since;
    int m_pending = 0;
    QEventLoop* m_waiting = nullptr;
    // Parent of the watchers of pending answers, so that an answer arriving after this object
    // is gone finds nobody to call.
    QObject m_watchers;
};

// Why `action` was not done, in words for the person reading the log, from the D-Bus error of
// its request (or NoSystemBusError when there was no bus to send it on). Kinds of failure that
// carry no useful detail give one fixed sentence each. A refusal by an inhibitor lock names
// `lockHolders` when they are known.
std::string requestFailureReason(const std::string& errorName, const std::string& errorMessage,
                                 ShutdownAction action = ShutdownAction::PowerOff,
                                 const std::string& lockHolders = {});

inline constexpr const char* NoSystemBusError = "org.freedesktop.DBus.Error.Disconnected";

// The session logind is asked to lock or end: $XDG_SESSION_ID when it is one, logind's "auto"
// (the caller's own session, or the user's graphical one) otherwise.
QString logindSessionId();

} // namespace nuvra
