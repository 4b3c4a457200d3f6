// nuvra_dbus_stand_in: stands in for systemd-logind and systemd-timedated on a private bus, so
// that the D-Bus bindings, the whole program and the benchmarks can be run against something
// that records what it is asked instead of switching the machine off or moving its clock.
//
// Usage:
//   nuvra_dbus_stand_in --log FILE [--login1 MODE [--can-hibernate ANSWER]
//                       [--inhibitor WHAT|WHO|WHY|MODE]...] [--timedate1 MODE]
//
//   --log FILE        every call received is appended to FILE as one line (created if missing)
//   --login1 MODE     own org.freedesktop.login1 and answer, at /org/freedesktop/login1, the
//                     requests of org.freedesktop.login1.Manager PowerOff, Reboot, Suspend and
//                     Hibernate (b interactive), LockSession and TerminateSession (s session_id)
//                     as MODE says, and its questions CanHibernate
//                     (with ANSWER) and ListInhibitors (with the locks given)
//   --can-hibernate ANSWER
//                     what CanHibernate answers: "yes" (the default), "na", "no", ...
//   --inhibitor WHAT|WHO|WHY|MODE
//                     a lock ListInhibitors lists, in the order given, each with uid 1000 and
//                     pid 4242; none are listed without this option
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
//   1790000000789 org.freedesktop.login1.Manager.ListInhibitors
//       allow_interactive_authorization=false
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
#include "stand_in_options.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nuvra::test::CallLog;
using nuvra::test::readStandInOptions;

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

// A lock as ListInhibitors lists it: (ssssuu).
struct Lock {
    QString what, who, why, mode;
    uint uid = 1000;
    uint pid = 4242;
};

} // namespace

Q_DECLARE_METATYPE(Lock)

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const Lock& lock) {
    out.beginStructure();
    out << lock.what << lock.who << lock.why << lock.mode << lock.uid << lock.pid;
    out.endStructure();
    return out;
}

// Only sent, never received; QtDBus wants both directions registered.
const QDBusArgument& operator>>(const QDBusArgument& in, Lock&) {
    return in;
}

bool parseLock(const QString& text, Lock& lock) {
    const QStringList fields = text.split('|');
    if (fields.size() != 4)
        return false;
    lock = {fields[0], fields[1], fields[2], fields[3]};
    return true;
}

QString boolText(const QVariant& value) {
    return value.toBool() ? "true" : "false";
}

// One method of a stand-in object: what it takes, and how it answers.
struct Method {
    QString name;
    QString signature; // of the arguments
    QStringList argNames;
    Mode mode;
    QVariantList answer; // the method return's arguments
    QString answerSignature;
};

// One object of one service: its methods, each call checked against its signature, logged and
// answered as its method says.
class StandInObject : public QDBusVirtualObject {
public:
    StandInObject(QString interface, std::vector<Method> methods, CallLog& log)
        : m_interface(std::move(interface)), m_methods(std::move(methods)), m_log(log) {}

    QString introspect(const QString&) const override {
        QString xml = "<interface name=\"" + m_interface + "\">";
        for (const Method& method : m_methods) {
            xml += "<method name=\"" + method.name + "\">";
            for (int i = 0; i < method.argNames.size(); ++i)
                xml += "<arg name=\"" + method.argNames[i] + "\" type=\"" + method.signature[i] +
                       "\" direction=\"in\"/>";
            if (!method.answerSignature.isEmpty())
                xml += "<arg type=\"" + method.answerSignature + "\" direction=\"out\"/>";
            xml += "</method>";
        }
        return xml + "</interface>";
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
        const auto method = std::find_if(m_methods.begin(), m_methods.end(), [&](const Method& m) {
            return m.name == message.member();
        });
        if (interface != m_interface || method == m_methods.end()) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "no such method: " + called));
            return true;
        }
        if (message.signature() != method->signature) {
            m_log.append(called + " signature=" + message.signature());
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs",
                                                     "expected signature " + method->signature));
            return true;
        }
        QString line = called;
        const QVariantList args = message.arguments();
        for (int i = 0; i < args.size(); ++i) {
            const QChar type = method->signature[i];
            const QString value = type == 'b'   ? boolText(args[i])
                                  : type == 's' ? args[i].toString()
                                                : QString::number(args[i].toLongLong());
            line += " " + method->argNames[i] + "=" + value;
        }
        line += QString(" allow_interactive_authorization=") +
                (message.isInteractiveAuthorizationAllowed() ? "true" : "false");
        m_log.append(line);
        QDBusMessage reply = message.createReply(method->answer);
        switch (method->mode.kind) {
        case Mode::Kind::Answer:
            connection.send(reply);
            break;
        case Mode::Kind::Refuse:
            connection.send(
                message.createErrorReply(method->mode.errorName, method->mode.errorMessage));
            break;
        case Mode::Kind::Silent:
            break;
        case Mode::Kind::Delay:
            QTimer::singleShot(method->mode.delayMs,
                               [reply, connection] { connection.send(reply); });
            break;
        }
        return true;
    }

private:
    QString m_interface;
    std::vector<Method> m_methods;
    CallLog& m_log;
};

// logind's Manager: the requests answered as `requests` says, the questions answered.
std::vector<Method> login1Methods(const Mode& requests, const QString& canHibernate,
                                  const QList<Lock>& locks) {
    std::vector<Method> methods;
    for (const char* request : {"PowerOff", "Reboot", "Suspend", "Hibernate"})
        methods.push_back({request, "b", {"interactive"}, requests, {}, {}});
    for (const char* request : {"LockSession", "TerminateSession"})
        methods.push_back({request, "s", {"session_id"}, requests, {}, {}});
    methods.push_back({"CanHibernate", "", {}, Mode{}, {canHibernate}, "s"});
    methods.push_back(
        {"ListInhibitors", "", {}, Mode{}, {QVariant::fromValue(locks)}, "a(ssssuu)"});
    return methods;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "nuvra_dbus_stand_in: %s\n"
                 "usage: nuvra_dbus_stand_in --log FILE [--login1 MODE [--can-hibernate ANSWER]\n"
                 "         [--inhibitor WHAT|WHO|WHY|MODE]...] [--timedate1 MODE]\n"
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
    QString canHibernate = "yes";
    QList<Lock> locks;
    const auto modeOf = [](std::optional<Mode>& taken) {
        return [&taken](const QString& value) -> QString {
            Mode mode;
            if (!parseMode(value, mode))
                return "a mode is answer, refuse:ERROR.NAME[:MESSAGE], silent or delay:MS";
            taken = mode;
            return {};
        };
    };
    const QString refused =
        readStandInOptions(app.arguments(), logPath,
                           {{"--login1", modeOf(login1)},
                            {"--timedate1", modeOf(timedate1)},
                            {"--can-hibernate",
                             [&](const QString& value) -> QString {
                                 canHibernate = value;
                                 return {};
                             }},
                            {"--inhibitor", [&](const QString& value) -> QString {
                                 Lock lock;
                                 if (!parseLock(value, lock))
                                     return "a lock is WHAT|WHO|WHY|MODE";
                                 locks << lock;
                                 return {};
                             }}});
    if (!refused.isEmpty())
        return usage(qPrintable(refused));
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

    qDBusRegisterMetaType<Lock>();
    qDBusRegisterMetaType<QList<Lock>>();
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
             std::make_unique<StandInObject>("org.freedesktop.login1.Manager",
                                             login1Methods(*login1, canHibernate, locks), log)});
    if (timedate1) {
        const Method setTime{.name = "SetTime",
                             .signature = "xbb",
                             .argNames = {"usec_utc", "relative", "interactive"},
                             .mode = *timedate1,
                             .answer = {},
                             .answerSignature = {}};
        services.push_back({"org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                            std::make_unique<StandInObject>("org.freedesktop.timedate1",
                                                            std::vector<Method>{setTime}, log)});
    }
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
