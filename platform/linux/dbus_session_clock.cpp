/*
 * Puts the running clock on the session bus and lets another start of the program reach it.
 * DBusClockService exports its slots and properties at the clock's object path, asks for the
 * clock's bus name, passes Arm, Disarm and Show to the requests given by setRequests through the
 * handler dispatch, and signals changed properties on publish. DBusRunningClock, made by
 * findRunningClock, opens a named connection of its own and makes blocking calls to that service;
 * the refused error comes back as a refusal text, and other errors throw PlatformError.
 */
#include "dbus_session_clock.h"

#include "core/italian_texts.h"
#include "platform/platform_error.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace nuvra {

DBusClockService::DBusClockService(HandlerDispatch& dispatch, Diagnostics& diagnostics,
                                   QDBusConnection bus)
    : m_dispatch(dispatch), m_bus(std::move(bus)) {
    // Without a connection nothing is registered, so m_registered stays false and publish only
    // records the state.
    if (!m_bus.isConnected())
        return;
    // The object first: a call that comes as soon as the name is owned finds it there.
    m_registered = m_bus.registerObject(QString::fromLatin1(ClockObjectPath), this,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllProperties);
    // A failed object registration skips asking for the name; either failure is reported but does
    // not stop the clock.
    if (!m_registered || !m_bus.registerService(QString::fromLatin1(ClockBusName)))
        diagnostics.report(std::string("nuvra: cannot own ") + ClockBusName +
                           " on the session bus (" + m_bus.lastError().message().toStdString() +
                           "); other starts of the program will not reach this clock");
}

DBusClockService::~DBusClockService() {
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(ClockObjectPath));
}

void DBusClockService::setRequests(ArmRequest arm, Handler disarm, Handler show) {
    m_arm = std::move(arm);
    m_disarm = std::move(disarm);
    m_show = std::move(show);
}

void DBusClockService::publish(const ClockState& state) {
    // An unchanged state sends nothing; otherwise the signal carries only the properties that
    // differ, e.g. arming again at the same time and action adds just Armed.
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
    // Recorded even without a registered object, so the next publish compares against it.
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

void DBusClockService::Arm(const QString& time, const QString& action) {
    std::optional<ShutdownAction> chosen;
    std::optional<std::string> refusal;
    // An empty action leaves chosen empty for m_arm to decide; an unknown one is refused without
    // calling m_arm.
    if (!action.isEmpty()) {
        chosen = parseStoredAction(action.toStdString());
        if (!chosen)
            refusal = text::unknownAction(action.toStdString());
    }
    // m_arm runs inside the dispatch: a throw becomes a Failed error, a returned text becomes the
    // refused error, and with no refusal or no m_arm the slot returns with no error sent.
    if (!refusal && m_arm &&
        !m_dispatch.run("arming the switch-off for another start of the program",
                        [&] { refusal = m_arm(time.toStdString(), chosen); }))
        sendErrorReply(QDBusError::Failed, QStringLiteral("the clock failed to arm; its standard "
                                                          "error says why"));
    else if (refusal)
        sendErrorReply(QString::fromLatin1(ClockRefusedError), QString::fromStdString(*refusal));
}

void DBusClockService::Disarm() {
    // Runs through the dispatch, so a failure is printed by this clock and the caller's call still
    // gets a normal reply.
    m_dispatch.run(m_disarm);
}

void DBusClockService::Show() {
    m_dispatch.run(m_show);
}

namespace {

// Another start of the program: no window of its own, a connection of its own that ends with it.
class DBusRunningClock : public RunningClock {
public:
    // Makes a QCoreApplication only when none exists; m_app is declared before m_bus, so it is
    // there before the connection opens.
    DBusRunningClock()
        : m_app(QCoreApplication::instance() ? nullptr
                                             : std::make_unique<QCoreApplication>(s_argc, s_argv)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("nuvra-running-clock"))) {}
    ~DBusRunningClock() override {
        // Closes the named connection so it does not outlive this object.
        QDBusConnection::disconnectFromBus(QStringLiteral("nuvra-running-clock"));
    }

    bool running() {
        // False when there is no bus as well as when no process owns the clock's name.
        return m_bus.isConnected() &&
               m_bus.interface()->isServiceRegistered(QString::fromLatin1(ClockBusName)).value();
    }

    std::optional<std::string> arm(const std::string& time,
                                   std::optional<ShutdownAction> action) override {
        // Refusals come back as the message of the refused error; the false argument keeps them
        // from throwing, while any other error still throws PlatformError. An absent action is
        // sent as an empty string.
        const QDBusMessage reply =
            call(QStringLiteral("Arm"),
                 {QString::fromStdString(time),
                  QString::fromLatin1(action ? storedActionName(*action) : "")},
                 false);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return reply.errorMessage().toStdString();
        return std::nullopt;
    }
    void disarm() override { call(QStringLiteral("Disarm"), {}); }
    void show() override { call(QStringLiteral("Show"), {}); }
    ClockState state() override {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(ClockBusName), QString::fromLatin1(ClockObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        message << QString::fromLatin1(ClockInterface);
        const QDBusMessage reply = checked(m_bus.call(message, QDBus::Block, TimeoutMs));
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        ClockState state;
        state.armed = properties.value(QStringLiteral("Armed")).toBool();
        state.shutdownTime =
            properties.value(QStringLiteral("ShutdownTime")).toString().toStdString();
        // An action text that does not parse reads as PowerOff.
        state.action =
            parseStoredAction(properties.value(QStringLiteral("Action")).toString().toStdString())
                .value_or(ShutdownAction::PowerOff);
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
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(ClockBusName), QString::fromLatin1(ClockObjectPath),
            QString::fromLatin1(ClockInterface), method);
        message.setArguments(arguments);
        QDBusMessage reply = m_bus.call(message, QDBus::Block, TimeoutMs);
        // Only the refused error is let through when errorsThrow is false; a timeout or a missing
        // method still throws.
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
};

} // namespace

std::unique_ptr<RunningClock> findRunningClock() {
    // Null means there is no bus or the clock's name is free, so there is no clock to call.
    auto clock = std::make_unique<DBusRunningClock>();
    if (!clock->running())
        return nullptr;
    return clock;
}

} // namespace nuvra
