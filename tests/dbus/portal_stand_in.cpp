// nuvra_portal_stand_in: stands in for the desktop portal's RemoteDesktop interface
// (org.freedesktop.portal.Desktop) on the private session bus of scripts/with-test-session.sh,
// so that the program's way to the keys on Wayland can be followed without a compositor.
//
// Usage:
//   nuvra_portal_stand_in --log FILE [--version N] [--key-delay MS] [--answer METHOD=RESPONSE]...
//
//   --log FILE                every call received is appended to FILE as one line
//   --version N               the RemoteDesktop version it claims (1, the default, as Debian 12's
//                             portal; from 2 on it remembers grants with restore tokens); 0 for a
//                             portal without the interface, as one whose desktop has no backend
//   --key-delay MS            each NotifyKeyboardKeysym is answered MS milliseconds late, as a
//                             real portal, which hands each call to a thread of its own, may
//   --answer METHOD=RESPONSE  how the request of CreateSession, SelectDevices or Start ends: the
//                             Response code (0 granted, the default; 1 cancelled by the user;
//                             2 failed), or "silent" for none, as while a consent dialog is up
//   --request-paths own       the Request objects get paths of the stand-in's own choosing, as
//                             portals older than the predictable paths gave them, and their
//                             Response comes 200 ms after the call's answer
//
// Each of the three methods returns its Request object's path, then emits that object's
// Response signal at once: a caller that listens only once the call has returned misses it, as
// it could with a real portal. The Request path is the one the protocol makes predictable,
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN. Start grants the devices SelectDevices
// asked for, and from version 2 on, when SelectDevices asked to persist, hands out a new restore
// token each time: "token-1", "token-2"...
//
// Log lines, one per call, fields separated by single spaces:
//   <ms> org.freedesktop.portal.RemoteDesktop.CreateSession request=PATH session_token=TOKEN
//   <ms> org.freedesktop.portal.RemoteDesktop.SelectDevices request=PATH session=PATH types=1
//       [persist_mode=2] [restore_token=TOKEN]
//   <ms> org.freedesktop.portal.RemoteDesktop.Start request=PATH session=PATH
//   <ms> org.freedesktop.portal.RemoteDesktop.NotifyKeyboardKeysym session=PATH keysym=65513
//       state=1 unanswered=0   (the keys received before it and not yet answered: a real portal
//                               may pass on such keys in any order)
//   <ms> org.freedesktop.portal.Session.Close session=PATH
//   <ms> org.freedesktop.portal.Request.Close request=PATH
//   <ms> org.freedesktop.DBus.Properties.Get property=org.freedesktop.portal.RemoteDesktop.version
// (each on one line). Any other call is logged with its signature and refused.
//
// A line "close-session" on standard input ends the last session as the desktop would: its
// Closed signal.
//
// It refuses to run unless DBUS_SESSION_BUS_ADDRESS is the private session bus under
// $HOME_FOR_TESTS. It prints "ready" once the name is owned, then serves until killed or until
// its standard input closes. Exit status: 2 wrong usage, 3 no private bus, 4 cannot connect,
// own the name or open the log.

#include "session_stand_in.h"
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;
using nuvra::test::SessionStandIn;

constexpr const char* Service = "org.freedesktop.portal.Desktop";
constexpr const char* Path = "/org/freedesktop/portal/desktop";
constexpr const char* RemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr int Silent = -1;

QString objectPath(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

class Portal : public QDBusVirtualObject {
public:
    Portal(uint version, int keyDelayMs, std::map<QString, int> answers, bool ownPaths,
           CallLog& log, QDBusConnection bus)
        : m_version(version), m_keyDelayMs(keyDelayMs), m_answers(std::move(answers)),
          m_ownPaths(ownPaths), m_log(log), m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString called = message.interface() + "." + message.member();
        const QVariantList args = message.arguments();
        const QString signature = message.signature();
        if (message.interface() == RemoteDesktop && message.path() == Path && m_version > 0) {
            if (message.member() == "CreateSession" && signature == "a{sv}")
                return request(message, connection, qdbus_cast<QVariantMap>(args.at(0)), {});
            if (message.member() == "SelectDevices" && signature == "oa{sv}")
                return request(message, connection, qdbus_cast<QVariantMap>(args.at(1)),
                               objectPath(args.at(0)));
            if (message.member() == "Start" && signature == "osa{sv}")
                return request(message, connection, qdbus_cast<QVariantMap>(args.at(2)),
                               objectPath(args.at(0)));
            if (message.member() == "NotifyKeyboardKeysym" && signature == "oa{sv}iu") {
                m_log.append(called + QString(" session=%1 keysym=%2 state=%3 unanswered=%4")
                                          .arg(objectPath(args.at(0)))
                                          .arg(args.at(2).toInt())
                                          .arg(args.at(3).toUInt())
                                          .arg(m_unansweredKeys));
                if (m_keyDelayMs == 0) {
                    connection.send(message.createReply());
                    return true;
                }
                message.setDelayedReply(true);
                ++m_unansweredKeys;
                QTimer::singleShot(m_keyDelayMs, [this, reply = message.createReply()] {
                    --m_unansweredKeys;
                    m_bus.send(reply);
                });
                return true;
            }
        } else if (message.interface() == "org.freedesktop.portal.Session" &&
                   message.member() == "Close" && signature.isEmpty()) {
            m_log.append(called + " session=" + message.path());
            connection.send(message.createReply());
            return true;
        } else if (message.interface() == "org.freedesktop.portal.Request" &&
                   message.member() == "Close" && signature.isEmpty()) {
            m_log.append(called + " request=" + message.path());
            connection.send(message.createReply());
            return true;
        } else if (message.interface() == "org.freedesktop.DBus.Properties" &&
                   message.member() == "Get" && signature == "ss") {
            const QString property = args.at(0).toString() + "." + args.at(1).toString();
            m_log.append(called + " property=" + property);
            if (property == QString(RemoteDesktop) + ".version" && m_version > 0)
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_version))));
            else if (m_version == 0) // as GDBus answers for an interface it does not serve
                connection.send(
                    message.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs",
                                             "No such interface " + args.at(0).toString()));
            else
                connection.send(message.createErrorReply(
                    "org.freedesktop.DBus.Error.UnknownProperty", "no such property"));
            return true;
        }
        m_log.append(called + " signature=" + signature);
        connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                 "not served by the stand-in: " + called));
        return true;
    }

    // A line of standard input: what the desktop does.
    void command(const QString& line) {
        if (line != "close-session" || m_session.isEmpty()) {
            std::fprintf(stderr, "nuvra_portal_stand_in: cannot do: %s\n", qPrintable(line));
            return;
        }
        m_bus.send(
            QDBusMessage::createSignal(m_session, "org.freedesktop.portal.Session", "Closed"));
    }

private:
    bool request(const QDBusMessage& message, const QDBusConnection& connection,
                 const QVariantMap& options, const QString& session) {
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString token = options.value("handle_token").toString();
        const QString requestPath =
            QString("%1/request/%2/%3").arg(Path, m_ownPaths ? "stand_in" : sender, token);
        QString line = message.interface() + "." + message.member() + " request=" + requestPath;
        QVariantMap results;
        if (message.member() == "CreateSession") {
            const QString sessionToken = options.value("session_handle_token").toString();
            line += " session_token=" + sessionToken;
            m_session = QString("%1/session/%2/%3").arg(Path, sender, sessionToken);
            results.insert("session_handle", m_session);
        } else {
            line += " session=" + session;
        }
        if (message.member() == "SelectDevices") {
            m_types = options.value("types").toUInt();
            line += QString(" types=%1").arg(m_types);
            m_persist = options.contains("persist_mode");
            if (m_persist)
                line += QString(" persist_mode=%1").arg(options.value("persist_mode").toUInt());
            if (options.contains("restore_token"))
                line += " restore_token=" + options.value("restore_token").toString();
        }
        if (message.member() == "Start") {
            results.insert("devices", m_types);
            if (m_version >= 2 && m_persist)
                results.insert("restore_token", QString("token-%1").arg(++m_tokens));
        }
        m_log.append(line);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));

        const int response = m_answers.count(message.member()) ? m_answers[message.member()] : 0;
        if (response == Silent)
            return true;
        QDBusMessage signal =
            QDBusMessage::createSignal(requestPath, "org.freedesktop.portal.Request", "Response");
        signal << uint(response) << (response == 0 ? results : QVariantMap());
        // A path the caller could not foresee is answered once it can have listened there.
        if (m_ownPaths)
            QTimer::singleShot(200, [bus = m_bus, signal] { bus.send(signal); });
        else
            m_bus.send(signal);
        return true;
    }

    uint m_version;
    int m_keyDelayMs;
    int m_unansweredKeys = 0;
    std::map<QString, int> m_answers;
    bool m_ownPaths;
    CallLog& m_log;
    QDBusConnection m_bus;
    QString m_session;
    uint m_types = 0;
    bool m_persist = false;
    uint m_tokens = 0;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_portal_stand_in: %s\n"
                 "usage: nuvra_portal_stand_in --log FILE [--version N] [--key-delay MS] "
                 "[--answer METHOD=RESPONSE]... [--request-paths own]\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    std::map<QString, int> answers;
    uint version = 1;
    int keyDelayMs = 0;
    bool ownPaths = false;
    const QString refused = readStandInOptions(
        app.arguments(), logPath,
        {{"--version",
          [&](const QString& value) -> QString {
              bool isNumber = false;
              version = value.toUInt(&isNumber);
              return isNumber ? QString() : "--version takes a number";
          }},
         {"--key-delay",
          [&](const QString& value) -> QString {
              bool isNumber = false;
              keyDelayMs = value.toInt(&isNumber);
              return isNumber && keyDelayMs >= 0 ? QString()
                                                 : "--key-delay takes a number of milliseconds";
          }},
         {"--answer",
          [&](const QString& value) -> QString {
              const QStringList parts = value.split('=');
              bool isNumber = false;
              const int response = parts.value(1).toInt(&isNumber);
              if (parts.size() != 2 ||
                  !QStringList{"CreateSession", "SelectDevices", "Start"}.contains(parts[0]) ||
                  (!isNumber && parts[1] != "silent"))
                  return "--answer takes METHOD=RESPONSE, METHOD one of CreateSession, "
                         "SelectDevices, Start and RESPONSE a number or silent";
              answers[parts[0]] = isNumber ? response : Silent;
              return {};
          }},
         {"--request-paths", [&](const QString& value) -> QString {
              ownPaths = value == "own";
              return ownPaths ? QString() : "--request-paths takes own";
          }}});
    if (!refused.isEmpty())
        return usage(qPrintable(refused));

    SessionStandIn standIn("nuvra_portal_stand_in");
    if (const int status = standIn.connect(logPath))
        return status;
    Portal portal(version, keyDelayMs, answers, ownPaths, standIn.log(), standIn.bus());
    return standIn.serve(Path, portal, QDBusConnection::SubPath, Service,
                         [&](const QString& line) { portal.command(line); });
}
