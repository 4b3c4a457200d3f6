/*
 * Runs a private dbus-daemon of system type, keeping its config, socket and log in a temporary
 * directory of its own. The constructor writes the config, start launches the daemon and waits
 * until it prints its address, stop kills it, and the destructor stops it. Start may follow stop,
 * and the address stays the same because the socket path is fixed.
 */
#include "bus_daemon.h"

#include <QDeadlineTimer>
#include <QFile>

namespace nuvra::test {

namespace {

QString config(const QString& socket) {
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                          "Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>system</type>\n"
                          "  <listen>unix:path=%1</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow user=\"*\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "    <allow send_type=\"method_call\"/>\n"
                          "    <allow send_type=\"signal\"/>\n"
                          "    <allow send_type=\"method_return\"/>\n"
                          "    <allow send_type=\"error\"/>\n"
                          "    <allow receive_type=\"method_call\"/>\n"
                          "    <allow receive_type=\"signal\"/>\n"
                          "    <allow receive_type=\"method_return\"/>\n"
                          "    <allow receive_type=\"error\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(socket);
}

} // namespace

BusDaemon::BusDaemon() {
    QFile file(m_dir.filePath(QStringLiteral("bus.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config(m_dir.filePath(QStringLiteral("bus"))).toUtf8());
}

BusDaemon::~BusDaemon() {
    stop();
}

QString BusDaemon::address() const {
    return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
}

std::string BusDaemon::start() {
    if (!m_dir.isValid())
        return "cannot create a folder for the bus: " + m_dir.errorString().toStdString();
    // A socket left by a daemon that was killed would stop the new one from listening.
    QFile::remove(m_dir.filePath(QStringLiteral("bus")));
    const QString log = m_dir.filePath(QStringLiteral("bus.log"));
    // Appending keeps the output of earlier runs across restarts; start quotes this file when the
    // daemon prints no address.
    m_process.setStandardErrorFile(log, QIODevice::Append);
    m_process.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + m_dir.filePath(QStringLiteral("bus.conf")),
                     QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_process.waitForStarted(10000))
        return "dbus-daemon did not start: " + m_process.errorString().toStdString();
    QByteArray printed;
    const QDeadlineTimer deadline(10000);
    // --print-address=1 writes the address and a newline to standard output once the daemon
    // listens. The loop polls in 100 ms steps for up to 10 s and gives up early if the daemon
    // exits.
    while (!printed.contains('\n')) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            QFile said(log);
            said.open(QIODevice::ReadOnly);
            return "dbus-daemon did not print its address; it said: " +
                   said.readAll().toStdString();
        }
        m_process.waitForReadyRead(100);
        printed += m_process.readAllStandardOutput();
    }
    return {};
}

void BusDaemon::stop() {
    // Returning when not running lets the destructor follow an explicit stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

} // namespace nuvra::test
