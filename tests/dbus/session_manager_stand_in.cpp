// nuvra_session_manager_stand_in: stands in for a desktop's session manager on the private
// session bus of scripts/with-test-session.sh, so that logging out can be asked for and seen
// without ending anybody's session.
//
// Usage:
//   nuvra_session_manager_stand_in --log FILE --desktop gnome|kde
//
//   --log FILE        every call received is appended to FILE as one line (created if missing)
//   --desktop gnome   owns org.gnome.SessionManager and answers
//                     org.gnome.SessionManager.Logout(u mode) at /org/gnome/SessionManager
//   --desktop kde     owns org.kde.Shutdown and answers org.kde.Shutdown.logout() at /Shutdown
//
// Log lines: <CLOCK_REALTIME in ms> <interface>.<method> [mode=<u>]. Any other call is logged
// with its signature and refused. It refuses to run unless DBUS_SESSION_BUS_ADDRESS is the
// private session bus under $HOME_FOR_TESTS, prints "ready" once the name is owned, and serves
// until killed or until its standard input closes.
// Exit status: 2 wrong usage, 3 no private bus, 4 cannot connect, own the name or open the log.

#include "session_stand_in.h"
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;
using nuvra::test::SessionStandIn;

struct Desktop {
    QString service;
    QString path;
    QString interface;
    QString method;
    QString signature;
};

class SessionManager : public QDBusVirtualObject {
public:
    SessionManager(Desktop desktop, CallLog& log) : m_desktop(std::move(desktop)), m_log(log) {}

    QString introspect(const QString&) const override {
        return "<interface name=\"" + m_desktop.interface + "\"><method name=\"" +
               m_desktop.method + "\"/></interface>";
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() == "org.freedesktop.DBus.Introspectable")
            return false;
        const QString called = message.interface() + "." + message.member();
        if (message.interface() != m_desktop.interface || message.member() != m_desktop.method ||
            message.signature() != m_desktop.signature) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "not served by the stand-in: " + called));
            return true;
        }
        m_log.append(called + (m_desktop.signature == "u"
                                   ? " mode=" + QString::number(message.arguments().at(0).toUInt())
                                   : QString()));
        connection.send(message.createReply());
        return true;
    }

private:
    Desktop m_desktop;
    CallLog& m_log;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_session_manager_stand_in: %s\n"
                 "usage: nuvra_session_manager_stand_in --log FILE --desktop gnome|kde\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    QString desktopName;
    const QString refused = readStandInOptions(app.arguments(), logPath,
                                               {{"--desktop", [&](const QString& value) -> QString {
                                                     desktopName = value;
                                                     return {};
                                                 }}});
    if (!refused.isEmpty())
        return usage(qPrintable(refused));
    Desktop desktop;
    if (desktopName == "gnome")
        desktop = {"org.gnome.SessionManager", "/org/gnome/SessionManager",
                   "org.gnome.SessionManager", "Logout", "u"};
    else if (desktopName == "kde")
        desktop = {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", ""};
    else
        return usage("give --desktop gnome or --desktop kde");

    SessionStandIn standIn("nuvra_session_manager_stand_in");
    if (const int status = standIn.connect(logPath))
        return status;
    SessionManager manager(desktop, standIn.log());
    return standIn.serve(desktop.path, manager, QDBusConnection::SingleNode, desktop.service,
                         [](const QString&) {});
}
