/*
 * Makes this clock the one the session reaches on the bus, or learns that another holds the name,
 * and lets a later start of the program reach the holder. DBusSingleInstance registers its object,
 * then asks for the name without queueing and keeps the outcome as its claim; while registered it
 * answers Arm, ArmDaily, ArmAfterProgram, ArmAfterIdle, Disarm and Show by running the requests
 * from setRequests through the dispatch with delayed replies, and publish signals changed
 * properties. DBusRunningInstance, made by findRunningInstance, is the caller side: blocking calls
 * on its own named connection, refusals returned as text, other errors thrown.
 */
#include "dbus_single_instance.h"

#include "platform/platform.h"

#include "core/italian_texts.h"
#include "core/outside_text.h"
#include "platform/services/platform_error.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <memory>

namespace nuvra {

DBusSingleInstance::DBusSingleInstance(HandlerDispatch& dispatch, Diagnostics& diagnostics,
                                       QDBusConnection bus, ClockKind kind)
    : m_dispatch(dispatch), m_bus(std::move(bus)), m_name(QString::fromLatin1(clockBusName(kind))) {
    // Without a bus the claim stays Unavailable and nothing is reported.
    if (!m_bus.isConnected())
        return;
    // The object first: a call that comes as soon as the name is owned finds it there.
    m_registered = m_bus.registerObject(QString::fromLatin1(ClockObjectPath), this,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllProperties);
    // Asked for without queueing: of two starts at the same moment, the bus gives it to one,
    // and the other learns so at once.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_registered
            ? m_bus.interface()->registerService(m_name, QDBusConnectionInterface::DontQueueService,
                                                 QDBusConnectionInterface::DontAllowReplacement)
            : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    // Held only when the bus granted the name to this request; a name already owned comes back as
    // a valid reply of another kind.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_claim = SessionClaim::Held;
        return;
    }
    // A clock that does not hold the name takes its object off the bus, so nothing is served from
    // it and withdraw has nothing left to do.
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(ClockObjectPath));
    m_registered = false;
    // A valid reply that is not a grant means another process owns the name; an invalid one,
    // because the object was not registered or the bus did not answer, is reported and the claim
    // stays Unavailable.
    if (reply.isValid()) {
        m_claim = SessionClaim::TakenByAnother;
        return;
    }
    diagnostics.report("cannot own " + m_name.toStdString() + " on the session bus (" +
                       m_bus.lastError().message().toStdString() +
                       "); other starts of the program will not reach this clock");
}

DBusSingleInstance::~DBusSingleInstance() {
    withdraw();
}

void DBusSingleInstance::withdraw() {
    // The flag is cleared first, so the destructor after an explicit withdraw does nothing.
    if (!m_registered)
        return;
    m_registered = false;
    m_bus.unregisterObject(QString::fromLatin1(ClockObjectPath));
    // Releasing the name lets a later start of the program claim it.
    m_bus.interface()->unregisterService(m_name);
}

void DBusSingleInstance::setRequests(ArmRequest arm, Handler disarm, Handler show) {
    m_arm = std::move(arm);
    m_disarm = std::move(disarm);
    m_show = std::move(show);
}

void DBusSingleInstance::publish(const ClockState& state) {
    // Compares field by field with the last published state; e.g. a new ProgramPid with all else
    // equal sends a map with that one entry.
    if (state == m_state)
        return;
    QVariantMap changed;
    if (state.armed != m_state.armed)
        changed.insert(QStringLiteral("Armed"), state.armed);
    if (state.shutdownTime != m_state.shutdownTime)
        changed.insert(QStringLiteral("ShutdownTime"), QString::fromStdString(state.shutdownTime));
    if (state.action != m_state.action)
        changed.insert(QStringLiteral("Action"),
                       QString::fromLatin1(storedActionName(state.action)));
    if (state.daily != m_state.daily)
        changed.insert(QStringLiteral("Daily"), state.daily);
    if (state.programPid != m_state.programPid)
        changed.insert(QStringLiteral("ProgramPid"), state.programPid);
    if (state.programName != m_state.programName)
        changed.insert(QStringLiteral("ProgramName"), QString::fromStdString(state.programName));
    if (state.idleMinutes != m_state.idleMinutes)
        changed.insert(QStringLiteral("IdleMinutes"), state.idleMinutes);
    // Kept even when not registered, since the property getters read m_state.
    m_state = state;
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(ClockObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // PropertiesChanged takes the interface, the changed map and an empty list of invalidated
    // names.
    signal << QString::fromLatin1(ClockInterface) << changed << QStringList();
    m_bus.send(signal);
}

void DBusSingleInstance::answerWhenRun(const std::string& name,
                                       std::function<std::optional<std::string>()> request) {
    // The slot returns before the request may have run, so Qt must not reply on its own; the reply
    // is sent from the completion callback.
    setDelayedReply(true);
    // Shared by the body, which fills it, and the callback, which reads it after this function may
    // have returned.
    auto refusal = std::make_shared<std::optional<std::string>>();
    m_dispatch.run(
        name, [request = std::move(request), refusal] { *refusal = request(); },
        [call = message(), bus = connection(), refusal](bool ran) {
            // Three answers: Failed with the fixed text when the dispatch reports it did not run,
            // the refused error carrying the request's text, or an empty reply.
            if (!ran)
                // Read by the start that asked, in its line for whoever started it.
                bus.send(call.createErrorReply(
                    QDBusError::Failed,
                    QString::fromStdString(text::clockFailedTo(text::CarryOutRequest))));
            else if (*refusal)
                bus.send(call.createErrorReply(QString::fromLatin1(ClockRefusedError),
                                               QString::fromStdString(**refusal)));
            else
                bus.send(call.createReply());
        });
}

void DBusSingleInstance::Arm(const QString& time, const QString& action) {
    arm(time, action, ArmKind::Time);
}

void DBusSingleInstance::ArmDaily(const QString& time, const QString& action) {
    arm(time, action, ArmKind::DailyTime);
}

void DBusSingleInstance::ArmAfterProgram(const QString& program, const QString& action) {
    arm(program, action, ArmKind::ProgramEnd);
}

void DBusSingleInstance::ArmAfterIdle(const QString& minutes, const QString& action) {
    arm(minutes, action, ArmKind::Idle);
}

void DBusSingleInstance::arm(const QString& what, const QString& action, ArmKind kind) {
    // what and action are copied into the lambda as std::string, since it may run after the slot's
    // arguments are gone; an empty m_arm is refused with the ClockClosing text.
    answerWhenRun("arming the switch-off for another start of the program",
                  [this, what = what.toStdString(), action = action.toStdString(), kind] {
                      return m_arm ? m_arm(what, action, kind)
                                   : std::optional<std::string>(text::ClockClosing);
                  });
}

void DBusSingleInstance::answerWhenRun(const Handler& handler) {
    // The handler is captured by reference to the member, so it is read when the body runs: a
    // request cleared by then is refused with ClockClosing.
    answerWhenRun(handler.name, [&handler]() -> std::optional<std::string> {
        if (!handler.run)
            return text::ClockClosing;
        handler.run();
        return std::nullopt;
    });
}

void DBusSingleInstance::Disarm() {
    answerWhenRun(m_disarm);
}

void DBusSingleInstance::Show() {
    answerWhenRun(m_show);
}

namespace {

// Another start of the program: no window of its own, a connection of its own that ends with it.
class DBusRunningInstance : public RunningInstance {
public:
    // Makes a QCoreApplication only when none exists; m_app is declared before m_bus, so it exists
    // before the connection opens.
    explicit DBusRunningInstance(ClockKind kind)
        : m_app(QCoreApplication::instance() ? nullptr
                                             : std::make_unique<QCoreApplication>(s_argc, s_argv)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("nuvra-running-clock"))),
          m_name(QString::fromLatin1(clockBusName(kind))) {}
    ~DBusRunningInstance() override {
        // Closes the named connection so it does not outlive this object.
        QDBusConnection::disconnectFromBus(QStringLiteral("nuvra-running-clock"));
    }

    bool running() {
        // A missing bus or an unanswered query throws instead of returning false, so the caller
        // can tell no session from no clock.
        if (!m_bus.isConnected())
            throw NoSessionError(m_bus.lastError().message().toStdString());
        const QDBusReply<bool> registered = m_bus.interface()->isServiceRegistered(m_name);
        if (!registered.isValid())
            throw PlatformError(text::busSilentOnClock(registered.error().message().toStdString()));
        return registered.value();
    }

    std::optional<std::string> arm(const std::string& what, const std::string& action,
                                   ArmKind kind) override {
        // Chooses the slot by kind, e.g. ArmKind::Idle with "15" calls ArmAfterIdle("15", action);
        // any other kind calls Arm.
        const QString method = kind == ArmKind::DailyTime    ? QStringLiteral("ArmDaily")
                               : kind == ArmKind::ProgramEnd ? QStringLiteral("ArmAfterProgram")
                               : kind == ArmKind::Idle       ? QStringLiteral("ArmAfterIdle")
                                                             : QStringLiteral("Arm");
        const QDBusMessage reply =
            call(method, {QString::fromStdString(what), QString::fromStdString(action)}, false);
        // Only the refused error reaches this point as an error; its message is the refusal.
        if (reply.type() == QDBusMessage::ErrorMessage)
            return reply.errorMessage().toStdString();
        return std::nullopt;
    }
    void disarm() override { call(QStringLiteral("Disarm"), {}); }
    void show() override { call(QStringLiteral("Show"), {}); }
    ClockState state() override {
        QDBusMessage message = QDBusMessage::createMethodCall(
            m_name, QString::fromLatin1(ClockObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        message << QString::fromLatin1(ClockInterface);
        const QDBusMessage reply = checked(m_bus.call(message, QDBus::Block, TimeoutMs));
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        ClockState state;
        state.armed = properties.value(QStringLiteral("Armed")).toBool();
        state.shutdownTime =
            properties.value(QStringLiteral("ShutdownTime")).toString().toStdString();
        state.action =
            parseStoredAction(properties.value(QStringLiteral("Action")).toString().toStdString())
                .value_or(ShutdownAction::PowerOff);
        // A clock that offers none of these leaves them false and 0, as an absent map value
        // converts that way.
        state.daily = properties.value(QStringLiteral("Daily")).toBool();
        state.programPid = properties.value(QStringLiteral("ProgramPid")).toInt();
        state.idleMinutes = properties.value(QStringLiteral("IdleMinutes")).toInt();
        // Shown on the caller's terminal: taken as text that can be shown, whatever came.
        state.programName = shownOutsideText(
            properties.value(QStringLiteral("ProgramName")).toString().toStdString());
        return state;
    }

private:
    static constexpr int TimeoutMs = 10000;
    // Static because QCoreApplication keeps references to argc and argv for its whole life.
    static inline int s_argc = 1;
    static inline char s_name[] = "nuvra";
    static inline char* s_argv[] = {s_name, nullptr};

    QDBusMessage call(const QString& method, const QVariantList& arguments,
                      bool errorsThrow = true) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(m_name, QString::fromLatin1(ClockObjectPath),
                                           QString::fromLatin1(ClockInterface), method);
        message.setArguments(arguments);
        QDBusMessage reply = m_bus.call(message, QDBus::Block, TimeoutMs);
        // With errorsThrow false only the refused error is returned; every other error, a timeout
        // included, throws PlatformError.
        if (!errorsThrow && reply.errorName() == QLatin1String(ClockRefusedError))
            return reply;
        return checked(reply);
    }
    static QDBusMessage checked(const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage)
            throw PlatformError(
                (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString());
        return reply;
    }

    std::unique_ptr<QCoreApplication> m_app;
    QDBusConnection m_bus;
    QString m_name;
};

} // namespace

std::unique_ptr<RunningInstance> findRunningInstance(ClockKind kind) {
    // Null only when the bus answers that the name is free; no bus or no answer throws from
    // running().
    auto clock = std::make_unique<DBusRunningInstance>(kind);
    if (!clock->running())
        return nullptr;
    return clock;
}

} // namespace nuvra
