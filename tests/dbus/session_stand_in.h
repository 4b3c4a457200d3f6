#pragma once

// What every stand-in for a desktop service on the private session bus does around its own
// object: it refuses any bus but the private one of scripts/with-test-session.sh (it must never
// stand in for a real desktop's service), logs the calls it receives, owns the service's name,
// prints "ready", and takes what the desktop or the user does as lines on its standard input
// until that closes. Exit statuses: 3 no private bus, 4 cannot connect, serve, own the name or
// open the log.

#include "call_log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVirtualObject>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace nuvra::test {

class SessionStandIn {
public:
    explicit SessionStandIn(const char* program) : m_program(program), m_log(program) {}

    // 0 once connected with the log open; otherwise the exit status, the reason said.
    int connect(const QString& logPath) {
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        const QString privateHome = qEnvironmentVariable("HOME_FOR_TESTS");
        if (address.isEmpty() || privateHome.isEmpty() || !address.contains(privateHome)) {
            std::fprintf(stderr,
                         "%s: DBUS_SESSION_BUS_ADDRESS is not the private session bus of "
                         "scripts/with-test-session.sh; this program only ever runs on that "
                         "one\n",
                         m_program);
            return 3;
        }
        if (!m_log.open(logPath))
            return fail("cannot open the log file " + logPath);
        m_bus = QDBusConnection::connectToBus(address, QString::fromLatin1(m_program));
        if (!m_bus.isConnected())
            return fail("cannot connect to " + address + ": " + m_bus.lastError().message());
        return 0;
    }

    QDBusConnection& bus() { return m_bus; }
    CallLog& log() { return m_log; }

    // Serves `object` at `path` as `service` until standard input closes, handing each line of
    // it to `command`; returns the exit status.
    int serve(const QString& path, QDBusVirtualObject& object,
              QDBusConnection::VirtualObjectRegisterOption option, const QString& service,
              const std::function<void(const QString&)>& command) {
        if (!m_bus.registerVirtualObject(path, &object, option))
            return fail("cannot serve the object " + path);
        if (!m_bus.registerService(service))
            return fail("cannot own " + service + ": it already has an owner on this bus");
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QByteArray pending;
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buffer[512];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                QCoreApplication::quit();
                return;
            }
            pending.append(buffer, got);
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
                command(QString::fromUtf8(pending.left(end)));
        });
        std::printf("ready\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }

private:
    int fail(const QString& why) {
        std::fprintf(stderr, "%s: %s\n", m_program, qPrintable(why));
        return 4;
    }

    const char* m_program;
    CallLog m_log;
    QDBusConnection m_bus{QString()};
};

} // namespace nuvra::test
