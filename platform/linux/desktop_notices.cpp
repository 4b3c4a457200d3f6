#include "desktop_notices.h"

#include "core/italian_texts.h"
#include "core/outside_text.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace nuvra {

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";
constexpr int AnswerLimitMs = 10'000;

// The action keys: "default" is the desktop's name for a click on the notice itself.
constexpr const char* ClickAction = "default";
constexpr const char* DisarmAction = "disarm";
constexpr const char* SnoozeAction = "snooze";

// The urgency levels of the notification protocol: a critical notice stays until answered.
constexpr uchar NormalUrgency = 1;
constexpr uchar CriticalUrgency = 2;

// Raw pixels in the protocol's "image-data" hint: (iiibiiay).
struct NoticeImage {
    QImage rgba;
};

} // namespace

} // namespace nuvra

Q_DECLARE_METATYPE(nuvra::NoticeImage)

namespace nuvra {

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const NoticeImage& image) {
    const QImage& pixels = image.rgba;
    out.beginStructure();
    out << pixels.width() << pixels.height() << static_cast<int>(pixels.bytesPerLine())
        << pixels.hasAlphaChannel() << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(pixels.constBits()),
                      static_cast<int>(pixels.sizeInBytes()));
    out.endStructure();
    return out;
}

// Only sent, never received; QtDBus wants both directions registered.
const QDBusArgument& operator>>(const QDBusArgument& in, NoticeImage&) {
    return in;
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

std::string noticeFailureReason(const std::string& errorName, const std::string& errorMessage) {
    if (endsWith(errorName, ".ServiceUnknown") || endsWith(errorName, ".NameHasNoOwner") ||
        errorName.find(".Spawn.") != std::string::npos)
        return "no notification service answers on the session bus (org.freedesktop.Notifications)";
    if (endsWith(errorName, ".Disconnected"))
        return "there is no connection to the session bus";
    if (endsWith(errorName, ".NoReply") || endsWith(errorName, ".Timeout"))
        return "the notification service did not answer within " +
               std::to_string(AnswerLimitMs / 1000) + " s";
    return "the notification service refused (" + errorName + ": " + errorMessage + ")";
}

DesktopNotices::DesktopNotices(HandlerDispatch& dispatch, Diagnostics& diagnostics, NoticeLook look,
                               std::function<QDBusConnection()> connect)
    : m_dispatch(dispatch), m_diagnostics(diagnostics), m_look(std::move(look)),
      m_connect(std::move(connect)) {
    qDBusRegisterMetaType<NoticeImage>();
    if (!m_look.icon.isNull())
        m_look.icon = m_look.icon.convertToFormat(QImage::Format_RGBA8888);
}

DesktopNotices::~DesktopNotices() {
    // A warning left on the desktop would offer to disarm a program that is gone. The close is
    // awaited briefly, so that it leaves before the connection does.
    if (m_shownId != 0 && m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                           QStringLiteral("CloseNotification"));
        call << m_shownId;
        m_bus.call(call, QDBus::Block, 500);
    }
}

void DesktopNotices::setResponses(Handler disarm, Handler snooze, Handler show) {
    m_disarm = std::move(disarm);
    m_snooze = std::move(snooze);
    m_show = std::move(show);
}

void DesktopNotices::armed(const std::string&, ShutdownAction) {
    // Listening from the arming on, so that no answer to the first warning is missed.
    connected();
}

bool DesktopNotices::connected() {
    if (!m_bus.isConnected()) {
        m_bus = m_connect();
        m_subscribed = false;
    }
    if (!m_bus.isConnected())
        return false;
    if (!m_subscribed) {
        // Naming the service makes the bus deliver these signals only from the name's owner,
        // so no other program on the session bus can answer a warning in the user's place.
        m_subscribed = m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"),
                                     this, SLOT(actionInvoked(uint, QString))) &&
                       m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"),
                                     this, SLOT(notificationClosed(uint, uint)));
    }
    return true;
}

void DesktopNotices::warn(const ShutdownWarning& warning) {
    if (!connected()) {
        report(noticeFailureReason("org.freedesktop.DBus.Error.Disconnected", ""));
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(warning.urgent ? CriticalUrgency : NormalUrgency));
    if (!m_look.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_look.desktopEntry);
    if (!m_look.icon.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NoticeImage{m_look.icon}));

    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << QStringLiteral("Nuvra") << m_shownId // the one shown is replaced, not stacked
         << m_look.iconName
         << QString::fromStdString(warning.title)
         // The body may be read as markup: what it carries of other programs' words (the
         // locks' owners and reasons) stays text.
         << QString::fromStdString(escapedMarkup(warning.body))
         << QStringList{ClickAction,  QString::fromUtf8(text::Show),
                        DisarmAction, QString::fromUtf8(text::Disarm),
                        SnoozeAction, QString::fromUtf8(text::Snooze)}
         << hints << (warning.urgent ? 0 : -1); // 0: never expires; -1: the desktop's choice
    ++m_inFlight;
    m_withdrawOnAnswer = false;
    const unsigned serial = ++m_notifySerial;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, AnswerLimitMs), &m_watchers);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_watchers,
                     [this, serial](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         --m_inFlight;
                         const QDBusPendingReply<uint> reply = *done;
                         if (reply.isError()) {
                             report(noticeFailureReason(reply.error().name().toStdString(),
                                                        reply.error().message().toStdString()));
                             return;
                         }
                         const uint id = reply.value();
                         // A newer warning went out before this one's id came back: this one
                         // would stay on the desktop with buttons nothing answers.
                         if (serial != m_notifySerial) {
                             if (id != m_shownId)
                                 closeNotification(id);
                             return;
                         }
                         m_shownId = id;
                         if (m_withdrawOnAnswer) {
                             m_withdrawOnAnswer = false;
                             closeNotification(std::exchange(m_shownId, 0));
                         }
                     });
}

void DesktopNotices::withdrawWarning() {
    if (m_inFlight > 0)
        m_withdrawOnAnswer = true;
    if (m_shownId != 0)
        closeNotification(std::exchange(m_shownId, 0));
}

void DesktopNotices::disarmed() {
    withdrawWarning();
}

void DesktopNotices::closeNotification(uint id) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    // A notice the user closed meanwhile answers with an error; there is nothing to do then.
    m_bus.send(call);
}

void DesktopNotices::actionInvoked(uint id, const QString& actionKey) {
    if (id == 0 || id != m_shownId)
        return;
    if (actionKey == QLatin1String(DisarmAction) && m_disarm.run)
        m_dispatch.run(m_disarm);
    else if (actionKey == QLatin1String(SnoozeAction) && m_snooze.run)
        m_dispatch.run(m_snooze);
    else if (actionKey == QLatin1String(ClickAction) && m_show.run)
        m_dispatch.run(m_show);
}

void DesktopNotices::notificationClosed(uint id, uint) {
    if (id != 0 && id == m_shownId)
        m_shownId = 0;
}

void DesktopNotices::report(const std::string& reason) {
    if (!m_reported.admit(reason))
        return;
    m_diagnostics.report("the warning before the switch-off was not shown: " + reason +
                         "; the switch-off goes ahead as armed");
}

} // namespace nuvra
