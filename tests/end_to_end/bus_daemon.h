#pragma once

// A D-Bus daemon of the test's own, standing in for the system bus of one test, so that the test
// can take it away and bring it back while the program runs without disturbing the session's
// bus. Like the session's, it has no service directories: nothing can be started through it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace nuvra::test {

class BusDaemon {
public:
    BusDaemon();
    ~BusDaemon();
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;

    // The address the bus listens on once started; the same across stops and starts.
    QString address() const;

    // Starts the daemon; empty once it listens, otherwise why it does not.
    std::string start();
    // Kills the daemon, as a crash would; every connection to it is lost.
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace nuvra::test
