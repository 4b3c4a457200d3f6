/*
 * Opens a RemoteDesktop session on the desktop portal through a fixed chain of asynchronous steps,
 * then sends keys through it one at a time. prepare reads the portal's version, and request then
 * runs CreateSession, SelectDevices and Start in turn. Each step is answered by a Response signal
 * that answered routes to stepDone, and a single-shot timer bounds each wait. Any failure goes
 * through fail, which closes the session, records why, reports it and queues a box for the user.
 * typeStrokes queues key events for sendNextKey or sendKeysNow, or hands them to the fallback
 * typer when no portal offers the interface.
 */
#include "portal_key_typer.h"

#include "core/italian_texts.h"
#include "core/settings_names.h"
#include "platform/services/platform_error.h"
#include "x_keysyms.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace nuvra {

namespace {

constexpr const char* Service = "org.freedesktop.portal.Desktop";
constexpr const char* Path = "/org/freedesktop/portal/desktop";
constexpr const char* RemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
constexpr const char* SessionInterface = "org.freedesktop.portal.Session";
// Bounds each D-Bus method call itself. The wait for a step's Response is bounded separately by
// m_limits.
constexpr int AnswerLimitMs = 5000;
constexpr uint KeyboardDevice = 1; // the portal's device types are bits; the keyboard's is 1
// From version 2 on, a grant can be kept until the user revokes it.
constexpr uint FirstVersionThatRemembers = 2;
// Sent as persist_mode in SelectDevices, and only to portals of version 2 or later.
constexpr uint PersistUntilRevoked = 2;

// The portal's Response codes.
constexpr uint Granted = 0;
// answered treats any code other than these two as a portal failure rather than a refusal.
constexpr uint Cancelled = 1;

// Compares D-Bus error names by suffix, so one check covers the same error under any prefix.
bool endsWith(const QString& text, const char* ending) {
    return text.endsWith(QLatin1String(ending));
}

// Indexes by Step's underlying value, so the array's order must follow the Step enum: Version 0,
// CreateSession 1, SelectDevices 2, Start 3. The name serves both as the method called and in
// failure texts.
const char* stepMethod(int step) {
    static constexpr const char* Methods[] = {"version", "CreateSession", "SelectDevices", "Start"};
    return Methods[step];
}

// The session handle comes as a string from most portals, as an object path from some.
QString sessionHandle(const QVariant& value) {
    // Any other type goes through toString, which gives an empty string for types it cannot
    // convert; stepDone then fails on the empty handle.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QDBusMessage portalCall(const char* method) {
    return QDBusMessage::createMethodCall(Service, Path, RemoteDesktop, QLatin1String(method));
}

} // namespace

PortalKeyTyper::PortalKeyTyper(Diagnostics& diagnostics, SettingsStore& settings, TellUser tellUser,
                               std::unique_ptr<KeyStrokeTyper> withoutPortal,
                               std::function<QDBusConnection()> connect, Limits limits)
    : m_diagnostics(diagnostics), m_settings(settings), m_tellUser(std::move(tellUser)),
      m_withoutPortal(std::move(withoutPortal)), m_connect(std::move(connect)), m_limits(limits) {
    // Single-shot, so each start arms one deadline. The slot's context is m_watchers, so a timeout
    // cannot reach this object once m_watchers is gone.
    m_stepLimit.setSingleShot(true);
    QObject::connect(&m_stepLimit, &QTimer::timeout, &m_watchers, [this] { stepTimedOut(); });
}

PortalKeyTyper::~PortalKeyTyper() {
    // Awaited briefly, so that the close leaves before the connection does.
    closeSession(500);
}

// Blocks for up to 2000 ms. Any error reply, whether from a missing portal or a missing interface,
// counts as not offered; the property's value itself is not read.
bool PortalKeyTyper::offeredOn(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(RemoteDesktop) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Runs only from Closed, so a second prepare while Opening or Open does nothing. The bus is
// connected lazily through m_connect and is kept across armings while it stays connected.
void PortalKeyTyper::prepare() {
    if (m_state != State::Closed)
        return;
    if (!m_bus.isConnected())
        m_bus = m_connect();
    // Each arming asks anew, and says anew what went wrong.
    m_reported = {};
    // report chooses its wording, and typeStrokes its fallback, from this attempt's outcome alone.
    m_failure.reset();
    m_state = State::Opening;
    askVersion();
}

void PortalKeyTyper::release() {
    closeSession(0);
}

// The version tells whether the portal can remember the grant; asking it also finds out, before
// any request, whether there is a portal with a remote desktop at all.
void PortalKeyTyper::askVersion() {
    // The version is a plain property read with no Request object, so its answer comes in the
    // reply itself. No step timer is started; only AnswerLimitMs bounds it.
    m_step = Step::Version;
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(RemoteDesktop) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, AnswerLimitMs), &m_watchers);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this, attempt = m_attempt](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (attempt != m_attempt || m_state != State::Opening)
                             return;
                         const QDBusPendingReply<QDBusVariant> reply = *done;
                         if (reply.isError())
                             return fail(callFailure(reply.error()));
                         // A missing or non-numeric value gives 0, which deviceOptions treats as a
                         // portal that cannot remember the grant.
                         m_version = reply.value().variant().toUInt();
                         request(Step::CreateSession);
                     });
}

// Every call answers with a Request object whose Response signal carries the outcome; its path
// is known beforehand from the bus name and the token, and it is listened to before the call, as
// the answer may come as soon as the call returns.
void PortalKeyTyper::request(Step step) {
    m_step = step;
    // A running counter keeps tokens unique on this connection: nuvra1, nuvra2, and so on.
    const QString token = QStringLiteral("nuvra%1").arg(++m_tokens);
    // A unique bus name such as :1.42 loses its colon and has its dots replaced, giving 1_42. The
    // foreseen path is then /org/freedesktop/portal/desktop/request/1_42/nuvra3.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    m_requestPath =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_bus.connect(Service, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(answered(uint, QVariantMap, QDBusMessage)));

    QDBusMessage call = portalCall(stepMethod(int(step)));
    QVariantMap options{{QStringLiteral("handle_token"), token}};
    // Each method takes different arguments: CreateSession only options, SelectDevices the session
    // and options, and Start the session, an empty parent window and options.
    switch (step) {
    case Step::Version:
        break;
    case Step::CreateSession:
        options.insert(QStringLiteral("session_handle_token"), token);
        call << options;
        break;
    case Step::SelectDevices:
        options.insert(deviceOptions());
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << options;
        break;
    case Step::Start:
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << options;
        break;
    }
    // If the Response has already arrived, m_requestPath has been cleared or moved on to the next
    // step's path. Comparing against this copy then makes the late reply do nothing.
    const QString path = m_requestPath;
    // Start waits for the user's consent and so gets the longer limit: with the defaults, 300 s
    // instead of 25 s.
    m_stepLimit.start(step == Step::Start ? m_limits.consent : m_limits.step);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, AnswerLimitMs), &m_watchers);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this, path](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (path != m_requestPath)
                             return;
                         // A call error fails the step at once. fail clears m_requestPath, so any
                         // Response the portal still sends is ignored.
                         if (done->isError())
                             return fail(callFailure(done->error()));
                         const QDBusPendingReply<QDBusObjectPath> reply = *done;
                         if (reply.isValid())
                             follow(path, reply.value().path());
                     });
}

// An empty or matching path keeps the subscription made in request. Otherwise the subscription
// moves to the returned path, which answered then compares against.
void PortalKeyTyper::follow(const QString& foreseen, const QString& returned) {
    if (returned.isEmpty() || returned == foreseen)
        return;
    m_bus.disconnect(Service, foreseen, RequestInterface, QStringLiteral("Response"), this,
                     SLOT(answered(uint, QVariantMap, QDBusMessage)));
    m_requestPath = returned;
    m_bus.connect(Service, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(answered(uint, QVariantMap, QDBusMessage)));
}

void PortalKeyTyper::stepTimedOut() {
    // Does nothing once nothing is awaited, whether the session was closed or a Response has
    // cleared the path.
    if (m_state != State::Opening || m_requestPath.isEmpty())
        return;
    // Shown in whole seconds, truncated: 25000 ms gives 25.
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(
                           m_step == Step::Start ? m_limits.consent : m_limits.step)
                           .count();
    fail({std::string("the desktop portal did not answer its ") + stepMethod(int(m_step)) +
              " within " + std::to_string(limit) + " s",
          text::PortalNoAnswerReason});
}

// Portals before version 2, including an unknown version 0, get only the keyboard type. Later ones
// are asked to persist the grant and are given the stored token if there is one. A failed read is
// only reported, and the consent dialog is shown again.
QVariantMap PortalKeyTyper::deviceOptions() {
    QVariantMap options{{QStringLiteral("types"), KeyboardDevice}};
    if (m_version < FirstVersionThatRemembers)
        return options;
    options.insert(QStringLiteral("persist_mode"), PersistUntilRevoked);
    try {
        const std::string token = m_settings.readSetting(settings::App, settings::PortalSection,
                                                         settings::RestoreTokenKey);
        if (!token.empty())
            options.insert(QStringLiteral("restore_token"), QString::fromStdString(token));
    } catch (const PlatformError& e) {
        m_diagnostics.report(std::string("the desktop's former consent to control the "
                                         "keyboard could not be read, so it is asked again: ") +
                             e.what());
    }
    return options;
}

// A portal that remembers the grant hands out a new token with each session; the former one is
// spent.
void PortalKeyTyper::keepRestoreToken(const QVariantMap& results) {
    const QString token = results.value(QStringLiteral("restore_token")).toString();
    // Nothing is written for an older portal or an empty token, so the stored token stays as it
    // was.
    if (m_version < FirstVersionThatRemembers || token.isEmpty())
        return;
    try {
        m_settings.writeSetting(settings::App, settings::PortalSection, settings::RestoreTokenKey,
                                token.toStdString());
    } catch (const PlatformError& e) {
        m_diagnostics.report(std::string("the desktop's consent to control the keyboard "
                                         "could not be kept, so it will be asked again at the "
                                         "next arming: ") +
                             e.what());
    }
}

void PortalKeyTyper::answered(uint response, const QVariantMap& results,
                              const QDBusMessage& message) {
    // Unsubscribes from whichever path sent this Response first, so each Request object is heard
    // at most once, even when its answer is stale.
    m_bus.disconnect(Service, message.path(), RequestInterface, QStringLiteral("Response"), this,
                     SLOT(answered(uint, QVariantMap, QDBusMessage)));
    if (message.path() != m_requestPath || m_state != State::Opening)
        return;
    // Once the path is cleared, stepTimedOut and the pending call's watcher both treat the step as
    // answered.
    m_requestPath.clear();
    m_stepLimit.stop();
    // Only 0 continues the chain and only 1 counts as the user's refusal. Any other code fails
    // with its number in the text.
    if (response == Granted)
        stepDone(results);
    else if (response == Cancelled)
        fail({"the request to control the keyboard was refused in the desktop's dialog",
              text::PortalRefusedReason});
    else
        fail({std::string("the desktop portal failed its ") + stepMethod(int(m_step)) +
                  " (Response " + std::to_string(response) + ")",
              text::PortalFailedReason});
}

void PortalKeyTyper::stepDone(const QVariantMap& results) {
    // Each granted step starts the next, so the chain only advances on Responses. Version never
    // arrives here, since it has no Request.
    switch (m_step) {
    case Step::Version:
        return;
    case Step::CreateSession:
        m_session = sessionHandle(results.value(QStringLiteral("session_handle")));
        if (m_session.isEmpty())
            return fail({"the desktop portal created a session without a handle",
                         text::PortalFailedReason});
        // Subscribing to Closed means a desktop ending the session later still fails the typer,
        // even while it is Open.
        m_bus.connect(Service, m_session, SessionInterface, QStringLiteral("Closed"), this,
                      SLOT(sessionClosed()));
        return request(Step::SelectDevices);
    case Step::SelectDevices:
        return request(Step::Start);
    case Step::Start:
        // The granted devices bitmask must include the keyboard bit. A grant of other devices only
        // counts as a refusal.
        if (!(results.value(QStringLiteral("devices")).toUInt() & KeyboardDevice))
            return fail({"the desktop did not grant the keyboard to the session",
                         text::PortalRefusedReason});
        // The token is stored only once the keyboard is confirmed. Only then is the state Open,
        // which typeStrokes needs before it sends anything.
        keepRestoreToken(results);
        m_state = State::Open;
        return;
    }
}

void PortalKeyTyper::sessionClosed() {
    // Clearing m_session before fail keeps closeSession from sending Close for a session the
    // desktop has already ended.
    m_bus.disconnect(Service, m_session, SessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed()));
    m_session.clear();
    fail({"the desktop ended the remote desktop session", text::PortalEndedReason});
}

void PortalKeyTyper::closeSession(int waitMs) {
    // Bumping m_attempt and m_keySerial makes every answer still on its way a no-op for its
    // watcher. Dropping the queued keys means nothing is sent on a closed session. In Closed there
    // is nothing left to close, and only the state is set.
    ++m_attempt;
    m_stepLimit.stop();
    m_keys.clear();
    m_keyInFlight.reset();
    ++m_keySerial;
    if (!m_requestPath.isEmpty()) {
        // A consent dialog may still be up: it is withdrawn.
        m_bus.disconnect(Service, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                         SLOT(answered(uint, QVariantMap, QDBusMessage)));
        // Sent without awaiting an answer.
        m_bus.send(QDBusMessage::createMethodCall(Service, m_requestPath, RequestInterface,
                                                  QStringLiteral("Close")));
        m_requestPath.clear();
    }
    if (!m_session.isEmpty()) {
        m_bus.disconnect(Service, m_session, SessionInterface, QStringLiteral("Closed"), this,
                         SLOT(sessionClosed()));
        const QDBusMessage close = QDBusMessage::createMethodCall(
            Service, m_session, SessionInterface, QStringLiteral("Close"));
        // Only the destructor passes a wait, of 500 ms; release and fail send the Close and go on.
        if (waitMs > 0)
            m_bus.call(close, QDBus::Block, waitMs);
        else
            m_bus.send(close);
        m_session.clear();
    }
    m_state = State::Closed;
}

// Always reached from an answer or a signal, while armed: the box is shown from the event loop
// once this delivery is over, so that its own loop does not run inside the bus's.
void PortalKeyTyper::fail(const Failure& failure) {
    closeSession(0);
    // Set after closeSession, which leaves m_failure alone, and before report, which reads
    // noPortal to choose its wording.
    m_failure = failure;
    report(failure.reason);
    // Queued on m_watchers, so the box opens after the current delivery, and never once this
    // object is gone.
    QMetaObject::invokeMethod(
        &m_watchers,
        [tell = m_tellUser, text = text::keysWillNotCloseWindow(failure.userReason)] {
            tell(text);
        },
        Qt::QueuedConnection);
}

// Errors meaning no portal, or no RemoteDesktop interface, are marked noPortal, which makes
// typeStrokes hand keys to the fallback. For example, org.freedesktop.DBus.Error.ServiceUnknown
// ends in .ServiceUnknown. A timeout or any other error is not marked, so the keys are dropped.
PortalKeyTyper::Failure PortalKeyTyper::callFailure(const QDBusError& error) {
    const QString name = error.name();
    if (endsWith(name, ".ServiceUnknown") || endsWith(name, ".NameHasNoOwner") ||
        name.contains(QLatin1String(".Spawn.")))
        return {"no desktop portal answers on the session bus (org.freedesktop.portal.Desktop)",
                text::PortalMissingReason, true};
    // A portal without the interface answers the version's Get with InvalidArgs.
    if (endsWith(name, ".UnknownMethod") || endsWith(name, ".UnknownInterface") ||
        endsWith(name, ".UnknownObject") || endsWith(name, ".UnknownProperty") ||
        endsWith(name, ".InvalidArgs"))
        return {
            "the desktop portal offers no remote desktop (org.freedesktop.portal.RemoteDesktop)",
            text::PortalMissingReason, true};
    if (endsWith(name, ".Disconnected"))
        return {"there is no connection to the session bus", text::PortalMissingReason, true};
    // AnswerLimitMs / 1000 puts 5 in the text.
    if (endsWith(name, ".NoReply") || endsWith(name, ".Timeout"))
        return {"the desktop portal did not answer within " + std::to_string(AnswerLimitMs / 1000) +
                    " s",
                text::PortalNoAnswerReason};
    return {"the desktop portal refused (" + name.toStdString() + ": " +
                error.message().toStdString() + ")",
            text::PortalFailedReason};
}

void PortalKeyTyper::typeStrokes(const KeySequence& keys, bool wait) {
    // Keys typed while the session is opening are dropped, not queued.
    if (m_state == State::Opening) {
        report("the desktop has not yet answered the request to control the keyboard");
        return;
    }
    if (m_state == State::Closed) {
        // Only a noPortal failure with a fallback passes keys on. After a refusal, a timeout or an
        // ended session, the keys are dropped and reported.
        if (m_failure && m_failure->noPortal && m_withoutPortal)
            return m_withoutPortal->typeStrokes(keys, wait);
        report(m_failure ? m_failure->reason : "no remote desktop session was opened");
        return;
    }
    const auto events = keysymEvents(keys.strokes);
    // New events are queued behind any still unsent from an earlier call.
    m_keys.insert(m_keys.end(), events.begin(), events.end());
    if (wait)
        sendKeysNow();
    else
        sendNextKey();
}

QDBusMessage PortalKeyTyper::keyCall(const KeyEvent& event) const {
    QDBusMessage call = portalCall("NotifyKeyboardKeysym");
    // The session, empty options, the keysym as an int, and a state of 1 for a press or 0 for a
    // release.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << int(event.key)
         << uint(event.down ? 1 : 0);
    return call;
}

// One key at a time: the portal handles each call in a thread of its own, so keys sent together
// can reach the desktop in any order, and Alt+F become an F. It hands a key on before it
// answers, so each answer clears the way for the next key.
void PortalKeyTyper::sendNextKey() {
    // Returns while a key is still unanswered; that key's watcher calls back here, so the queue
    // drains one call at a time.
    if (m_keyInFlight || m_keys.empty())
        return;
    m_keyInFlight = m_bus.asyncCall(keyCall(m_keys.front()), AnswerLimitMs);
    m_keys.pop_front();
    auto* watcher = new QDBusPendingCallWatcher(*m_keyInFlight, &m_watchers);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this, serial = ++m_keySerial](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (serial != m_keySerial)
                             return;
                         m_keyInFlight.reset();
                         if (done->isError())
                             return keyLost(done->error());
                         sendNextKey();
                     });
}

// The same order, waited for here without an event loop of its own: no other handler runs
// meanwhile.
void PortalKeyTyper::sendKeysNow() {
    // A key already sent asynchronously is awaited first, so the blocking calls below stay in
    // order behind it.
    if (m_keyInFlight) {
        m_keyInFlight->waitForFinished();
        ++m_keySerial; // its answer is taken here
        const QDBusError error = m_keyInFlight->error();
        m_keyInFlight.reset();
        if (error.isValid())
            return keyLost(error);
    }
    while (!m_keys.empty()) {
        // Each blocking call returns only with the portal's answer, which keeps one key at a time,
        // as sendNextKey does.
        const QDBusMessage answer =
            m_bus.call(keyCall(m_keys.front()), QDBus::Block, AnswerLimitMs);
        m_keys.pop_front();
        if (answer.type() == QDBusMessage::ErrorMessage)
            return keyLost(QDBusError(answer));
    }
}

// The keys after a lost one would make another shortcut: they are dropped.
void PortalKeyTyper::keyLost(const QDBusError& error) {
    // Emptying the queue also leaves sendNextKey nothing more to send.
    m_keys.clear();
    report(callFailure(error).reason);
}

void PortalKeyTyper::report(const std::string& reason) {
    // A reason m_reported does not admit is dropped. prepare resets m_reported at each arming.
    if (!m_reported.admit(reason))
        return;
    if (m_failure && m_failure->noPortal && m_withoutPortal)
        m_diagnostics.report("keys will reach X11 windows only: " + reason);
    else
        m_diagnostics.report("keys will not reach the active window before the "
                             "switch-off: " +
                             reason + "; the power-off goes ahead as armed");
}

} // namespace nuvra
