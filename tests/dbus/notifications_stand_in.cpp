// nuvra_notifications_stand_in: stands in for the desktop's notification service
// (org.freedesktop.Notifications) on the private session bus of scripts/with-test-session.sh,
// so that the program's warnings can be seen and answered without a desktop.
//
// Usage:
//   nuvra_notifications_stand_in --log FILE [--notify MODE]
//
//   --log FILE     every call received is appended to FILE as one line (created if missing)
//   --notify MODE  how Notify is answered: "answer" (the default) with the notice's id,
//                  "refuse:ERROR.NAME" with that D-Bus error, "delay:MS" with the id MS
//                  milliseconds later
//
// Ids start at 1; a Notify whose replaces_id names a notice still shown keeps that id, as the
// protocol says. CloseNotification of a shown notice closes it (NotificationClosed, reason 3).
//
// Log lines, one per call, fields separated by single spaces, texts percent-encoded (UTF-8):
//   <CLOCK_REALTIME in ms> org.freedesktop.Notifications.Notify app_name=Nuvra replaces_id=0
//       app_icon=nuvra summary=Spegnimento%20alle%2022%3A00 body=... actions=default,Mostra,...
//       urgency=1 desktop_entry=nuvra image=64x64 expire_timeout=-1 id=1
//   <ms> org.freedesktop.Notifications.CloseNotification id=1
// (each on one line); urgency, desktop_entry and image are "none" when the hint is missing. Any
// other call is logged with its signature and refused.
//
// Lines on standard input answer as a user would:
//   invoke ID KEY      emits ActionInvoked(ID, KEY), then NotificationClosed(ID, 2)
//   close ID REASON    emits NotificationClosed(ID, REASON)
//
// It refuses to run unless DBUS_SESSION_BUS_ADDRESS is the private session bus under
// $HOME_FOR_TESTS: it must never stand in for a real desktop's notifications. It prints "ready"
// once the name is owned, then serves until killed or until its standard input closes.
// Exit status: 2 wrong usage, 3 no private bus, 4 cannot connect, own the name or open the log.

#include "session_stand_in.h"
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;
using nuvra::test::SessionStandIn;

constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, ","));
}

struct NotifyMode {
    QString errorName; // refuse when set
    int delayMs = 0;
};

// The size of an "image-data" hint, (iiibiiay), as "WxH".
QString imageSize(const QVariant& hint) {
    if (!hint.canConvert<QDBusArgument>())
        return "malformed";
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0, height = 0, rowStride = 0, bitsPerSample = 0, channels = 0;
    bool hasAlpha = false;
    QByteArray data;
    argument.beginStructure();
    argument >> width >> height >> rowStride >> hasAlpha >> bitsPerSample >> channels >> data;
    argument.endStructure();
    if (data.size() < qsizetype(rowStride) * height || bitsPerSample != 8)
        return "malformed";
    return QString("%1x%2").arg(width).arg(height);
}

class Notifications : public QDBusVirtualObject {
public:
    Notifications(NotifyMode mode, CallLog& log, QDBusConnection bus)
        : m_mode(std::move(mode)), m_log(log), m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString called = message.interface() + "." + message.member();
        if (message.interface() == Interface && message.member() == "Notify" &&
            message.signature() == "susssasa{sv}i") {
            notify(message, connection);
        } else if (message.interface() == Interface && message.member() == "CloseNotification" &&
                   message.signature() == "u") {
            const uint id = message.arguments().at(0).toUInt();
            m_log.append(called + QString(" id=%1").arg(id));
            connection.send(message.createReply());
            if (m_shown.erase(id))
                emitClosed(id, 3);
        } else {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "not served by the stand-in: " + called));
        }
        return true;
    }

    // A line of standard input: what the user does to a notice.
    void command(const QString& line) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() == 3 && words[0] == "invoke") {
            const uint id = words[1].toUInt();
            QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, "ActionInvoked");
            signal << id << words[2];
            m_bus.send(signal);
            m_shown.erase(id);
            emitClosed(id, 2);
        } else if (words.size() == 3 && words[0] == "close") {
            m_shown.erase(words[1].toUInt());
            emitClosed(words[1].toUInt(), words[2].toUInt());
        } else {
            std::fprintf(stderr, "nuvra_notifications_stand_in: unknown command: %s\n",
                         qPrintable(line));
        }
    }

private:
    void notify(const QDBusMessage& message, const QDBusConnection& connection) {
        const QVariantList args = message.arguments();
        const uint replacesId = args.at(1).toUInt();
        const QVariantMap hints = qdbus_cast<QVariantMap>(args.at(6));
        QString line =
            QString("%1.Notify app_name=%2 replaces_id=%3 app_icon=%4 summary=%5 "
                    "body=%6 actions=%7")
                .arg(Interface, encoded(args.at(0).toString()))
                .arg(replacesId)
                .arg(encoded(args.at(2).toString()), encoded(args.at(3).toString()),
                     encoded(args.at(4).toString()), encoded(args.at(5).toStringList().join(',')));
        line += " urgency=" + (hints.contains("urgency")
                                   ? QString::number(hints.value("urgency").toUInt())
                                   : QString("none"));
        line += " desktop_entry=" + (hints.contains("desktop-entry")
                                         ? encoded(hints.value("desktop-entry").toString())
                                         : QString("none"));
        line += " image=" +
                (hints.contains("image-data") ? imageSize(hints.value("image-data")) : "none");
        line += QString(" expire_timeout=%1").arg(args.at(7).toInt());
        if (!m_mode.errorName.isEmpty()) {
            m_log.append(line + " refused");
            connection.send(message.createErrorReply(m_mode.errorName, "refused by the stand-in"));
            return;
        }
        const uint id = m_shown.count(replacesId) ? replacesId : m_nextId++;
        m_shown.insert(id);
        m_log.append(line + QString(" id=%1").arg(id));
        const QDBusMessage reply = message.createReply(QVariant::fromValue(id));
        if (m_mode.delayMs > 0)
            QTimer::singleShot(m_mode.delayMs, [reply, connection] { connection.send(reply); });
        else
            connection.send(reply);
    }

    void emitClosed(uint id, uint reason) {
        QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, "NotificationClosed");
        signal << id << reason;
        m_bus.send(signal);
    }

    NotifyMode m_mode;
    CallLog& m_log;
    QDBusConnection m_bus;
    std::set<uint> m_shown;
    uint m_nextId = 1;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_notifications_stand_in: %s\n"
                 "usage: nuvra_notifications_stand_in --log FILE [--notify answer | "
                 "refuse:ERROR.NAME | delay:MS]\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    NotifyMode mode;
    const QString refused = readStandInOptions(
        app.arguments(), logPath, {{"--notify", [&](const QString& value) -> QString {
                                        bool isNumber = true;
                                        if (value.startsWith("refuse:"))
                                            mode.errorName = value.mid(7);
                                        else if (value.startsWith("delay:"))
                                            mode.delayMs = value.mid(6).toInt(&isNumber);
                                        else if (value != "answer")
                                            return "--notify takes answer, refuse:ERROR.NAME or "
                                                   "delay:MS";
                                        return isNumber ? QString()
                                                        : "delay:MS takes a number of milliseconds";
                                    }}});
    if (!refused.isEmpty())
        return usage(qPrintable(refused));

    SessionStandIn standIn("nuvra_notifications_stand_in");
    if (const int status = standIn.connect(logPath))
        return status;
    Notifications notifications(mode, standIn.log(), standIn.bus());
    return standIn.serve(Path, notifications, QDBusConnection::SingleNode, Interface,
                         [&](const QString& line) { notifications.command(line); });
}
