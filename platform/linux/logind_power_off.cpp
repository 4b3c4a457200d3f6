/*
 * Drives logind and the desktop session managers over D-Bus and turns their error replies into
 * sentences for Diagnostics. Power-off, restart and logout go through send(), which fires an
 * asynchronous call, counts it in m_pending and hands the reply to answered(). Sleep, lock and the
 * two questions go through callAndWait(), which blocks on the system bus. Both paths word failures
 * through failureLine() and requestFailureReason(), and waitForAnswers() runs a nested loop that
 * answered() quits once m_pending reaches zero.
 */
#include "logind_power_off.h"

#include "core/shutdown_timer.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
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

// Whether `name` ends in one of `endings`, e.g. "org.freedesktop.DBus.Error.ServiceUnknown"
// matches ".ServiceUnknown"; an ending longer than the name never matches.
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

namespace {

// The action's words in the report: what did not happen, what the user may not do, what a lock
// holds back.
struct ActionWords {
    const char* notDone;
    const char* mayNot;
    const char* heldBack;
};

// PowerOff, and any value not listed, falls through to the power-off words after the switch.
ActionWords wordsFor(ShutdownAction action) {
    switch (action) {
    case ShutdownAction::Reboot:
        return {"the computer was not restarted", "restart the computer", "the restart"};
    case ShutdownAction::Suspend:
        return {"the computer was not suspended", "suspend the computer", "the suspend"};
    case ShutdownAction::Hibernate:
        return {"the computer was not hibernated", "hibernate the computer", "the hibernation"};
    case ShutdownAction::Logout:
        return {"the session was not ended", "end the session", "the logout"};
    case ShutdownAction::Lock:
        return {"the screen was not locked", "lock the screen", "the lock"};
    case ShutdownAction::PowerOff:
        break;
    }
    return {"the computer was not switched off", "switch the computer off", "the shutdown"};
}

// Logout maps to logind's TerminateSession and Lock to LockSession; anything unlisted ends up as
// PowerOff.
const char* methodOf(ShutdownAction action) {
    switch (action) {
    case ShutdownAction::Reboot:
        return "Reboot";
    case ShutdownAction::Suspend:
        return "Suspend";
    case ShutdownAction::Hibernate:
        return "Hibernate";
    case ShutdownAction::Logout:
        return "TerminateSession";
    case ShutdownAction::Lock:
        return "LockSession";
    case ShutdownAction::PowerOff:
        break;
    }
    return "PowerOff";
}

// Only 1 to 64 letters, digits or underscores pass, e.g. "c2"; anything else, empty included,
// makes logindSessionId() fall back to "auto".
bool isSessionId(const QString& id) {
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    return true;
}

// The desktop's own way to log out, which lets its programs ask to save their work first; none
// when no session manager the program knows runs on the session bus.
std::optional<QDBusMessage> desktopLogout(QDBusConnection& sessionBus) {
    if (!sessionBus.isConnected())
        return std::nullopt;
    QDBusConnectionInterface* names = sessionBus.interface();
    // GNOME is tried first, so where both services are registered the KDE one is never used.
    if (names && names->isServiceRegistered("org.gnome.SessionManager")) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                           "org.gnome.SessionManager", "Logout");
        call << 1u; // no confirmation box of its own: the warnings came before
        return call;
    }
    if (names && names->isServiceRegistered("org.kde.Shutdown"))
        return QDBusMessage::createMethodCall("org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown",
                                              "logout");
    return std::nullopt;
}

bool refusedByLock(const std::string& errorName) {
    return errorName.find("Inhibit") != std::string::npos;
}

// Why logind could not be asked at all: no bus, no logind, or no answer within `limit`.
std::optional<std::string> unreachableReason(const std::string& errorName,
                                             const std::string& errorMessage,
                                             std::chrono::seconds limit) {
    if (errorName == NoSystemBusError)
        return "there is no connection to the system bus";
    const std::string notRunning = "systemd-logind is not running (nothing answers as "
                                   "org.freedesktop.login1 on the system bus)";
    // Every name meaning nobody owns org.freedesktop.login1, including a failed bus activation
    // (".Spawn."), yields the same sentence.
    if (endsWithAny(errorName, {".ServiceUnknown", ".NameHasNoOwner", ".ServiceUnavailable"}) ||
        errorName.find(".Spawn.") != std::string::npos)
        return notRunning;
    // The bus answers a call for a service that went away before answering with NoReply too.
    if (endsWithAny(errorName, {".NoReply"}) &&
        errorMessage.find("disconnected") != std::string::npos)
        return notRunning;
    // Checked only after the disconnected NoReply above; swapping them would report a vanished
    // logind as a slow one. E.g. a ".Timeout" with a 5 s limit reads "did not answer within 5 s".
    if (endsWithAny(errorName, {".NoReply", ".Timeout", ".TimedOut"}))
        return "systemd-logind did not answer within " + std::to_string(limit.count()) + " s";
    return std::nullopt;
}

// Questions are asked with QuestionAnswerLimit, so a timeout here names 2 s; any error that is not
// an unreachable case is quoted whole.
std::string questionFailureReason(const std::string& errorName, const std::string& errorMessage) {
    return unreachableReason(errorName, errorMessage, QuestionAnswerLimit)
        .value_or("systemd-logind refused (" + errorName + ": " + errorMessage + ")");
}

} // namespace

std::string requestFailureReason(const std::string& errorName, const std::string& errorMessage,
                                 ShutdownAction action, const std::string& lockHolders) {
    const ActionWords words = wordsFor(action);
    // Unreachable cases win over everything below and carry no D-Bus detail; the limit named is
    // PowerOffAnswerLimit (10 s) when endsSession(action) holds, SleepAnswerLimit (5 s) otherwise.
    if (const auto unreachable = unreachableReason(
            errorName, errorMessage, endsSession(action) ? PowerOffAnswerLimit : SleepAnswerLimit))
        return *unreachable;
    const std::string detail = " (" + errorName + ": " + errorMessage + ")";
    // E.g. a lock refusal for a restart with lockHolders "x" reads "a program is holding the
    // restart back with an inhibitor lock (held by x) (name: message)".
    if (refusedByLock(errorName))
        return std::string("a program is holding ") + words.heldBack +
               " back with an inhibitor lock (" +
               (lockHolders.empty() ? "systemd-inhibit --list shows which"
                                    : "held by " + lockHolders) +
               ")" + detail;
    // Any of these authorization errors means the non-interactive call was not allowed, e.g. for
    // Reboot "this user may not restart the computer without an administrator's password".
    if (endsWithAny(errorName, {".AccessDenied", ".PermissionDenied", ".NotAuthorized",
                                ".InteractiveAuthorizationRequired"}))
        return std::string("this user may not ") + words.mayNot +
               " without an administrator's password" + detail;
    return "systemd-logind refused" + detail;
}

QString logindSessionId() {
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    return isSessionId(id) ? id : QStringLiteral("auto");
}

// m_bus is built by m_connect(), which works only because m_connect is declared, and so
// initialized, before m_bus; the connection may already have failed.
LogindPowerOff::LogindPowerOff(Diagnostics& diagnostics, BusConnector connect,
                               QDBusConnection sessionBus)
    : m_diagnostics(diagnostics), m_connect(std::move(connect)), m_bus(m_connect()),
      m_sessionBus(std::move(sessionBus)) {
    m_since.start();
}

LogindPowerOff::~LogindPowerOff() = default;

// Reconnects only when the current connection is down, so a working connection is kept across
// requests.
bool LogindPowerOff::connected() {
    // A bus that was missing at start, or went away, may be back.
    if (!m_bus.isConnected())
        m_bus = m_connect();
    return m_bus.isConnected();
}

// Messages built by hand, not QDBusInterfaces: those would first ask the service to describe
// itself, synchronously, and a busy or missing service would freeze the window.
QDBusMessage logindCall(ShutdownAction action) {
    return QDBusMessage::createMethodCall(Service, Path, Interface, methodOf(action));
}

void LogindPowerOff::requestPowerOff() {
    QDBusMessage call = logindCall(ShutdownAction::PowerOff);
    call << false; // interactive: no password prompt at shutdown time, nobody may be there
    send(ShutdownAction::PowerOff, call, m_bus);
}

void LogindPowerOff::requestReboot() {
    QDBusMessage call = logindCall(ShutdownAction::Reboot);
    call << false;
    send(ShutdownAction::Reboot, call, m_bus);
}

void LogindPowerOff::requestLogout() {
    // The session bus is used only when desktopLogout() found a manager there; otherwise logind
    // ends the session named by logindSessionId().
    if (auto call = desktopLogout(m_sessionBus)) {
        send(ShutdownAction::Logout, *call, m_sessionBus);
        return;
    }
    QDBusMessage call = logindCall(ShutdownAction::Logout);
    call << logindSessionId();
    send(ShutdownAction::Logout, call, m_bus);
}

void LogindPowerOff::send(ShutdownAction action, QDBusMessage call, QDBusConnection& bus) {
    // Only the system bus is remade on demand; a missing bus is fed to answered() like a reply
    // error, so it is throttled and reported the same way, with m_pending unchanged.
    if (&bus == &m_bus && !connected()) {
        answered(action, NoSystemBusError, "");
        return;
    }
    // The asynchronous call always waits PowerOffAnswerLimit, 10 s, i.e. 10000 ms, whatever the
    // action.
    const int timeoutMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(PowerOffAnswerLimit).count());
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), &m_watchers);
    ++m_pending;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this, action](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         // Decremented before answered() so that the last reply finds m_pending at
                         // zero and can end waitForAnswers().
                         --m_pending;
                         const QDBusError error = done->error();
                         // A success passes an empty name, which answered() takes as nothing to
                         // report.
                         answered(action, error.isValid() ? error.name() : QString(),
                                  error.message());
                     });
}

void LogindPowerOff::answered(ShutdownAction action, const QString& errorName,
                              const QString& errorMessage) {
    if (!errorName.isEmpty()) {
        const std::string name = errorName.toStdString();
        const std::string message = errorMessage.toStdString();
        // The plain line, without lock holders, is the throttle key, so blockingLocks() asks
        // logind only once a line is admitted; whatever the throttle appends after that key is
        // carried over onto the fuller line.
        const std::string line = failureLine(action, name, message, false);
        if (const auto admitted = m_throttle.admit(line, m_since.elapsed()))
            m_diagnostics.report(failureLine(action, name, message, true) +
                                 admitted->substr(line.size()));
    }
    // Runs for successes too, ending a waitForAnswers() loop once nothing is pending.
    if (m_pending == 0 && m_waiting)
        m_waiting->quit();
}

QDBusMessage LogindPowerOff::callAndWait(const char* method, const QVariantList& arguments,
                                         std::chrono::milliseconds limit) {
    // With no bus the caller gets an error reply named NoSystemBusError, which unreachableReason()
    // words as no connection to the system bus.
    if (!connected())
        return QDBusMessage::createError(NoSystemBusError, "");
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    call.setArguments(arguments);
    // Blocking without an event loop of its own: nothing else runs meanwhile.
    return m_bus.call(call, QDBus::Block, static_cast<int>(limit.count()));
}

bool LogindPowerOff::requestSleep(ShutdownAction action) {
    return askAndWait(action, methodOf(action), {false});
}

bool LogindPowerOff::requestLock() {
    return askAndWait(ShutdownAction::Lock, methodOf(ShutdownAction::Lock), {logindSessionId()});
}

bool LogindPowerOff::askAndWait(ShutdownAction action, const char* method,
                                const QVariantList& arguments) {
    const QDBusMessage answer = callAndWait(method, arguments, SleepAnswerLimit);
    // Any reply that is not an error counts as success and ends the current run of refusals.
    if (answer.type() != QDBusMessage::ErrorMessage) {
        m_lastSleepRefusalMs.reset();
        return true;
    }
    // A refusal asked again after more than two retries' time belongs to another evening.
    const qint64 now = m_since.elapsed();
    // A first refusal, or one more than two retry intervals after the last, starts a new run and
    // so may be reported again even with the same reason.
    if (!m_lastSleepRefusalMs || now - *m_lastSleepRefusalMs > 2 * SleepRetryIntervalMs)
        m_sleepRunReported = {};
    m_lastSleepRefusalMs = now;
    const std::string name = answer.errorName().toStdString();
    const std::string message = answer.errorMessage().toStdString();
    // As in answered(), the plain line is the key and locks are looked up only for a line that
    // will be reported.
    if (m_sleepRunReported.admit(failureLine(action, name, message, false)))
        m_diagnostics.report(failureLine(action, name, message, true));
    return false;
}

std::string LogindPowerOff::failureLine(ShutdownAction action, const std::string& errorName,
                                        const std::string& errorMessage, bool nameLocks) {
    // Newer logind refuses with a sentence that names no program; older ones went by polkit.
    const bool ask = nameLocks && refusedByLock(errorName) &&
                     errorMessage.find("inhibited by") == std::string::npos;
    // Actions endsSession() does not cover get the retry schedule in words; integer division
    // truncates, so the interval is whole seconds and the total whole minutes, rounded down.
    const std::string retry =
        !endsSession(action)
            ? "asking again every " + std::to_string(SleepRetryIntervalMs / 1000) +
                  " s, for at most " + std::to_string(SleepRetryIntervalMs * SleepRetries / 60000) +
                  " minutes"
            : std::string("asking again at every tick");
    return std::string(wordsFor(action).notDone) + ": " +
           requestFailureReason(errorName, errorMessage, action,
                                ask ? blockingLocks(action) : std::string()) +
           "; " + retry;
}

std::string LogindPowerOff::blockingLocks(ShutdownAction action) {
    std::vector<Inhibitor> locks;
    try {
        locks = inhibitors();
    } catch (const PlatformError&) {
        return {}; // the report then says how to look
    }
    std::string holders;
    // Holders are joined by commas, each with its reason in parentheses when it has one, e.g. "a
    // (b), c".
    for (const Inhibitor& lock : locks)
        if (blocks(lock, action))
            holders += (holders.empty() ? "" : ", ") + lock.who +
                       (lock.why.empty() ? "" : " (" + lock.why + ")");
    return holders;
}

bool LogindPowerOff::canHibernate() {
    const QDBusMessage answer = callAndWait("CanHibernate", {}, QuestionAnswerLimit);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        const std::string reason = questionFailureReason(answer.errorName().toStdString(),
                                                         answer.errorMessage().toStdString());
        if (m_questionReported.admit(reason))
            m_diagnostics.report("cannot tell whether the computer can hibernate: " + reason +
                                 "; hibernating is not offered");
        return false;
    }
    // Only a single string reply equal to "yes" counts; any other answer or signature means no.
    return answer.signature() == "s" && answer.arguments().value(0).toString() == "yes";
}

std::vector<Inhibitor> LogindPowerOff::inhibitors() {
    const std::string failed = "cannot list the locks programs hold on the power state: ";
    const QDBusMessage answer = callAndWait("ListInhibitors", {}, QuestionAnswerLimit);
    if (answer.type() == QDBusMessage::ErrorMessage)
        throw PlatformError(failed + questionFailureReason(answer.errorName().toStdString(),
                                                           answer.errorMessage().toStdString()));
    // The shape is checked before unpacking, so an unexpected reply becomes an error rather than a
    // misread list.
    if (answer.signature() != "a(ssssuu)")
        throw PlatformError(failed + "systemd-logind answered with the D-Bus signature " +
                            answer.signature().toStdString() + " instead of a(ssssuu)");
    std::vector<Inhibitor> locks;
    const QDBusArgument list = answer.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        // Fields come in logind's order; uid and pid are read only to move past them, as Inhibitor
        // keeps the four strings.
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        locks.push_back(
            {what.toStdString(), who.toStdString(), why.toStdString(), mode.toStdString()});
    }
    list.endArray();
    return locks;
}

bool LogindPowerOff::waitForAnswers(std::chrono::milliseconds limit) {
    if (m_pending == 0)
        return true;
    QEventLoop loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // Published so that answered() can quit the loop early; cleared again before the loop goes out
    // of scope.
    m_waiting = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waiting = nullptr;
    // False when the limit ran out with replies still pending.
    return m_pending == 0;
}

} // namespace nuvra
