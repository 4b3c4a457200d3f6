// nuvra_dbus_stand_in: stands in for systemd-logind and systemd-timedated on a private bus, so
// that the D-Bus bindings, the whole program and the benchmarks can be run against something
// that records what it is asked instead of switching the machine off or moving its clock.
//
// Usage:
//   nuvra_dbus_stand_in --log FILE [--login1 MODE] [--timedate1 MODE]
//
//   --log FILE        every call received is appended to FILE as one line (created if missing)
//   --login1 MODE     own org.freedesktop.login1 and answer
//                     org.freedesktop.login1.Manager.PowerOff(b interactive)
//                     at /org/freedesktop/login1
//   --timedate1 MODE  own org.freedesktop.timedate1 and answer
//                     org.freedesktop.timedate1.SetTime(x usec_utc, b relative, b interactive)
//                     at /org/freedesktop/timedate1
//   At least one of --login1 and --timedate1 is needed; only the services named are owned.
//
//   MODE is one of:
//     answer                     an empty method return
//     refuse:ERROR.NAME          the D-Bus error ERROR.NAME, message "refused by the stand-in"
//     refuse:ERROR.NAME:MESSAGE  the D-Bus error ERROR.NAME with MESSAGE
//     silent                     no answer at all, so the caller's own time limit runs out
//     delay:MS                   an empty method return, MS milliseconds after the call
//
// Log lines, one per call, fields separated by single spaces:
//   <CLOCK_REALTIME in ms> <interface>.<method> <argument>=<value> ...
// for instance
//   1790000000123 org.freedesktop.login1.Manager.PowerOff interactive=false
//       allow_interactive_authorization=false
//   1790000000456 org.freedesktop.timedate1.SetTime usec_utc=1774747800000000 relative=false
//       interactive=true allow_interactive_authorization=true
// (each on one line). allow_interactive_authorization is the message header flag of that name. A
// call with other arguments than expected is logged as <interface>.<method> signature=<D-Bus
// signature> and answered with org.freedesktop.DBus.Error.InvalidArgs; an unknown method likewise,
// with org.freedesktop.DBus.Error.UnknownMethod.
//
// It connects only to the bus named by DBUS_SYSTEM_BUS_ADDRESS and refuses to run when that is
// unset or names the machine's own system bus: it must never take these names on a real one.
// It prints "ready" on stdout once every name is owned, then serves until it is killed
// (SIGTERM or SIGKILL; the bus drops its names when the connection closes). A test that kills it
// stands in for a service that crashes.
//
// Exit status: 2 wrong usage, 3 no private bus to use, 4 cannot connect, own a name or open
// the log file.

#include "call_log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nuvra::test::CallLog;

struct Mode {
    enum class Kind { Answer, Refuse, Silent, Delay } kind = Kind::Answer;
    QString errorName;
    QString errorMessage;
    int delayMs = 0;
};

bool parseMode(const QString& text, Mode& mode) {
    if (text == "answer") {
        mode.kind = Mode::Kind::Answer;
        return true;
    }
    if (text == "silent") {
        mode.kind = Mode::Kind::Silent;
        return true;
    }
    if (text.startsWith("delay:")) {
        bool isNumber = false;
        mode.kind = Mode::Kind::Delay;
        mode.delayMs = text.mid(int(qstrlen("delay:"))).toInt(&isNumber);
        return isNumber && mode.delayMs >= 0;
    }
    if (!text.startsWith("refuse:"))
        return false;
    // D-Bus error names hold no colon, so the first one after the name starts the message.
    const QString rest = text.mid(int(qstrlen("refuse:")));
    const qsizetype colon = rest.indexOf(':');
    mode.kind = Mode::Kind::Refuse;
    mode.errorName = colon < 0 ? rest : rest.left(colon);
    mode.errorMessage = colon < 0 ? QString("refused by the stand-in") : rest.mid(colon + 1);
    return !mode.errorName.isEmpty();
}

QString boolText(const QVariant& value) {
    return value.toBool() ? "true" : "false";
}

// One object of one service: a single method, checked against its signature, logged and
// answered as the mode says.
class StandInObject : public QDBusVirtualObject {
public:
    StandInObject(QString interface, QString method, QString signature, QStringList argNames,
                  Mode mode, CallLog& log)
        : m_interface(std::move(interface)), m_method(std::move(method)),
          m_signature(std::move(signature)), m_argNames(std::move(argNames)),
          m_mode(std::move(mode)), m_log(log) {}

    QString introspect(const QString&) const override {
        QString xml = "<interface name=\"" + m_interface + "\"><method name=\"" + m_method + "\">";
        for (int i = 0; i < m_argNames.size(); ++i)
            xml += "<arg name=\"" + m_argNames[i] + "\" type=\"" + m_signature[i] +
                   "\" direction=\"in\"/>";
        return xml + "</method></interface>";
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString interface = message.interface().isEmpty() ? m_interface : message.interface();
        const QString called = interface + "." + message.member();
        if (called == "org.freedesktop.DBus.Introspectable.Introspect") {
            m_log.append(called);
            const QString xml = "<!DOCTYPE node PUBLIC "
                                "\"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                "introspect.dtd\">\n<node>" +
                                introspect(message.path()) + "</node>\n";
            connection.send(message.createReply(xml));
            return true;
        }
        if (interface != m_interface || message.member() != m_method) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "no such method: " + called));
            return true;
        }
        if (message.signature() != m_signature) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs",
                                                     "expected signature " + m_signature));
            return true;
        }
        QString line = called;
        const QVariantList args = message.arguments();
        for (int i = 0; i < args.size(); ++i) {
            const QString value =
                m_signature[i] == 'b' ? boolText(args[i]) : QString::number(args[i].toLongLong());
            line += " " + m_argNames[i] + "=" + value;
        }
        line += QString(" allow_interactive_authorization=") +
                (message.isInteractiveAuthorizationAllowed() ? "true" : "false");
        m_log.append(line);
        switch (m_mode.kind) {
        case Mode::Kind::Answer:
            connection.send(message.createReply());
            break;
        case Mode::Kind::Refuse:
            connection.send(message.createErrorReply(m_mode.errorName, m_mode.errorMessage));
            break;
        case Mode::Kind::Silent:
            break;
        case Mode::Kind::Delay:
            QTimer::singleShot(m_mode.delayMs,
                               [message, connection] { connection.send(message.createReply()); });
            break;
        }
        return true;
    }

private:
    QString m_interface;
    QString m_method;
    QString m_signature;
    QStringList m_argNames;
    Mode m_mode;
    CallLog& m_log;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_dbus_stand_in: %s\n"
                 "usage: nuvra_dbus_stand_in --log FILE [--login1 MODE] [--timedate1 MODE]\n"
                 "  MODE: answer | refuse:ERROR.NAME[:MESSAGE] | silent | delay:MS\n",
                 why);
    return 2;
}

int fail(const QString& why) {
    std::fprintf(stderr, "nuvra_dbus_stand_in: %s\n", qPrintable(why));
    return 4;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString logPath;
    std::optional<Mode> login1;
    std::optional<Mode> timedate1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            return usage("every option takes a value");
        const QString& option = args[i];
        const QString& value = args[++i];
        if (option == "--log") {
            logPath = value;
        } else if (option == "--login1" || option == "--timedate1") {
            Mode mode;
            if (!parseMode(value, mode))
                return usage("a mode is answer, refuse:ERROR.NAME[:MESSAGE], silent or delay:MS");
            (option == "--login1" ? login1 : timedate1) = mode;
        } else {
            return usage("unknown option");
        }
    }
    if (logPath.isEmpty())
        return usage("--log FILE is required");
    if (!login1 && !timedate1)
        return usage("give --login1 MODE, --timedate1 MODE or both");

    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty()) {
        std::fprintf(stderr, "nuvra_dbus_stand_in: DBUS_SYSTEM_BUS_ADDRESS is not set; this "
                             "program only ever runs on a private bus\n");
        return 3;
    }
    if (address.contains("/run/dbus/system_bus_socket")) {
        std::fprintf(stderr, "nuvra_dbus_stand_in: DBUS_SYSTEM_BUS_ADDRESS names the machine's "
                             "own system bus; this program only ever runs on a private bus\n");
        return 3;
    }

    CallLog log("nuvra_dbus_stand_in");
    if (!log.open(logPath))
        return fail("cannot open the log file " + logPath);
    QDBusConnection bus = QDBusConnection::connectToBus(address, "nuvra-stand-in");
    if (!bus.isConnected())
        return fail("cannot connect to " + address + ": " + bus.lastError().message());

    struct Service {
        QString name;
        QString path;
        std::unique_ptr<StandInObject> object;
    };
    std::vector<Service> services;
    if (login1)
        services.push_back(
            {"org.freedesktop.login1", "/org/freedesktop/login1",
             std::make_unique<StandInObject>("org.freedesktop.login1.Manager", "PowerOff", "b",
                                             QStringList{"interactive"}, *login1, log)});
    if (timedate1)
        services.push_back(
            {"org.freedesktop.timedate1", "/org/freedesktop/timedate1",
             std::make_unique<StandInObject>("org.freedesktop.timedate1", "SetTime", "xbb",
                                             QStringList{"usec_utc", "relative", "interactive"},
                                             *timedate1, log)});
    for (Service& service : services) {
        if (!bus.registerVirtualObject(service.path, service.object.get()))
            return fail("cannot serve the object " + service.path);
        if (!bus.registerService(service.name))
            return fail("cannot own " + service.name +
                        ": it already has an owner on this bus (another stand-in?)");
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
