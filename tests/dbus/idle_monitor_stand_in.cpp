// nuvra_idle_monitor_stand_in: stands in for a desktop's count of the user's idle time on the
// private session bus of scripts/with-test-session.sh, answering an idle time the test gives.
//
// Usage:
//   nuvra_idle_monitor_stand_in --log FILE --desktop gnome|kde --idle MS|refuse|silent
//
//   --log FILE        every call received is appended to FILE as one line (created if missing)
//   --desktop gnome   owns org.gnome.Mutter.IdleMonitor and answers
//                     org.gnome.Mutter.IdleMonitor.GetIdletime() -> t at
//                     /org/gnome/Mutter/IdleMonitor/Core, as GNOME's compositor does
//   --desktop kde     owns org.freedesktop.ScreenSaver and answers
//                     org.freedesktop.ScreenSaver.GetSessionIdleTime() -> u at /ScreenSaver, as
//                     KDE's screen locker does
//   --idle MS         the idle time answered, in milliseconds, as both desktops give it
//   --idle refuse     answers with org.freedesktop.DBus.Error.NotSupported, as KDE's screen
//                     locker does on Wayland
//   --idle silent     never answers: a desktop that hangs
//
// Log lines: <CLOCK_REALTIME in ms> <interface>.<method>. Any other call is logged with its
// signature and refused. It refuses to run unless DBUS_SESSION_BUS_ADDRESS is the private
// session bus under $HOME_FOR_TESTS, prints "ready" once the name is owned, and serves until
// killed or until its standard input closes.
// Exit status: 2 wrong usage, 3 no private bus, 4 cannot connect, own the name or open the log.

#include "session_stand_in.h"
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>
#include <optional>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;
using nuvra::test::SessionStandIn;

struct Monitor {
    QString service;
    QString path;
    QString interface;
    QString method;
    bool answersUint64; // t for GNOME, u for KDE
};

const Monitor Gnome{"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                    "org.gnome.Mutter.IdleMonitor", "GetIdletime", true};
const Monitor Kde{"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver",
                  "GetSessionIdleTime", false};

enum class Answer { Idle, Refuse, Silent };

class IdleMonitor : public QDBusVirtualObject {
public:
    IdleMonitor(Monitor monitor, Answer answer, qulonglong idleMs, CallLog& log)
        : m_monitor(std::move(monitor)), m_answer(answer), m_idleMs(idleMs), m_log(log) {}

    QString introspect(const QString&) const override {
        return "<interface name=\"" + m_monitor.interface + "\"><method name=\"" +
               m_monitor.method + "\"><arg type=\"" + (m_monitor.answersUint64 ? "t" : "u") +
               "\" direction=\"out\"/></method></interface>";
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() == "org.freedesktop.DBus.Introspectable")
            return false;
        const QString called = message.interface() + "." + message.member();
        if (message.interface() != m_monitor.interface || message.member() != m_monitor.method ||
            !message.signature().isEmpty()) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "not served by the stand-in: " + called));
            return true;
        }
        m_log.append(called);
        switch (m_answer) {
        case Answer::Idle:
            connection.send(message.createReply(m_monitor.answersUint64
                                                    ? QVariant::fromValue(m_idleMs)
                                                    : QVariant::fromValue(uint(m_idleMs))));
            break;
        case Answer::Refuse:
            connection.send(
                message.createErrorReply("org.freedesktop.DBus.Error.NotSupported",
                                         m_monitor.method + " is not supported on this platform"));
            break;
        case Answer::Silent:
            break;
        }
        return true;
    }

private:
    Monitor m_monitor;
    Answer m_answer;
    qulonglong m_idleMs;
    CallLog& m_log;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_idle_monitor_stand_in: %s\n"
                 "usage: nuvra_idle_monitor_stand_in --log FILE --desktop gnome|kde "
                 "--idle MS|refuse|silent\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    std::optional<Monitor> monitor;
    std::optional<Answer> answer;
    qulonglong idleMs = 0;
    const QString refused =
        readStandInOptions(app.arguments(), logPath,
                           {{"--desktop",
                             [&](const QString& value) -> QString {
                                 if (value == "gnome")
                                     monitor = Gnome;
                                 else if (value == "kde")
                                     monitor = Kde;
                                 else
                                     return "give --desktop gnome or --desktop kde";
                                 return {};
                             }},
                            {"--idle", [&](const QString& value) -> QString {
                                 bool number = false;
                                 idleMs = value.toULongLong(&number);
                                 if (number)
                                     answer = Answer::Idle;
                                 else if (value == "refuse")
                                     answer = Answer::Refuse;
                                 else if (value == "silent")
                                     answer = Answer::Silent;
                                 else
                                     return "--idle takes milliseconds, refuse or silent";
                                 return {};
                             }}});
    if (!refused.isEmpty())
        return usage(qPrintable(refused));
    if (!monitor || !answer)
        return usage("--desktop and --idle are required");
    if (answer == Answer::Idle && !monitor->answersUint64 && idleMs > 0xffffffffu)
        return usage("KDE's answer is a 32-bit number");

    SessionStandIn standIn("nuvra_idle_monitor_stand_in");
    if (const int status = standIn.connect(logPath))
        return status;
    IdleMonitor object(*monitor, *answer, idleMs, standIn.log());
    return standIn.serve(monitor->path, object, QDBusConnection::SingleNode, monitor->service,
                         [](const QString&) {});
}
