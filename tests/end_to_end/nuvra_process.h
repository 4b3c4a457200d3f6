#pragma once

// The real nuvra program as a child process of a test: with a scratch home of its own (so its
// settings never touch the user's), optionally with its clock started at a chosen local time by
// libfaketime, and its standard output and error kept in files that can be read at any moment.
// Started by root, it runs without root's power to pass over files' permission bits (setpriv,
// from util-linux).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <string>

namespace nuvra::test {

// CLOCK_REALTIME in milliseconds: the clock of the stand-in's log, never faked in the tests.
long long realtimeMs();

// A temporary home folder with the program's XDG folders inside it, removed with the guard.
class ScratchHome {
public:
    ScratchHome();

    const std::string& failure() const { return m_failure; }
    QString path() const { return m_dir.path(); }
    QString configPath() const { return m_dir.filePath(QStringLiteral("config")); }
    // Where the program keeps its settings under this home.
    QString settingsFilePath() const;

private:
    QTemporaryDir m_dir;
    std::string m_failure;
};

struct Launch {
    QStringList arguments;
    // The local date and time the program's clock starts at when it is launched, as
    // "YYYY-MM-DD HH:MM:SS"; it then runs on in real time. Empty for the real clock.
    QString clockStart;
    // Instead, a file that libfaketime reads the clock's offset from at every reading of the
    // clock (see showOnClock), so that the test can step the program's clock while it runs.
    QString clockOffsetFile;
    // When set, the program gets this $DISPLAY (none when empty) and no $WAYLAND_DISPLAY or
    // $QT_QPA_PLATFORM; otherwise the session's display.
    std::optional<QString> display;
    // Variables set for the program over the session's, "NAME=value".
    QStringList environment;
    // When set, the program runs with a private /etc (tests/support/private-etc.sh) whose
    // /etc/localtime starts as this zone of /usr/share/zoneinfo, so that changeTimeZone can
    // change the zone under it as the desktop does.
    QString privateEtcZone;
};

// Why the clock cannot be faked here, if it cannot.
std::optional<std::string> whyNoFakeClock();

// Makes a program launched with Launch::clockOffsetFile = `file` read `wallClock` (local time,
// "YYYY-MM-DD HH:MM:SS") now, and run on from there; the file is replaced in one step, so that
// the program never reads half of it. False when the file cannot be written.
bool showOnClock(const QString& file, const QString& wallClock);

// Replaces /etc/localtime in the private /etc of the program `pid` started with
// Launch::privateEtcZone by a link to `zone`, in one step as timedated does. Empty when done;
// otherwise why not. Refuses when that /etc is not the private overlay.
std::string changeTimeZone(qint64 pid, const QString& zone);

// The program running for the lifetime of this object; killed if it still runs at the end.
class NuvraProcess {
public:
    NuvraProcess(const ScratchHome& home, const Launch& launch);
    ~NuvraProcess();
    NuvraProcess(const NuvraProcess&) = delete;
    NuvraProcess& operator=(const NuvraProcess&) = delete;

    // Empty once the program has started; otherwise why it has not.
    const std::string& failure() const { return m_failure; }
    qint64 pid() const { return m_pid; }
    // realtimeMs() just before the program was started.
    long long launchedAtMs() const { return m_launchedAtMs; }

    // Whether the program has ended, waiting for it at most `limit`.
    bool waitForExit(std::chrono::milliseconds limit);
    // After it has ended: whether it returned from main (not killed by a signal), and with what.
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return m_process.exitCode(); }
    // Asks it to end, as the desktop does at logout (SIGTERM).
    void terminate() { m_process.terminate(); }
    // Sends it `signal` (SIGHUP as a closed terminal does, SIGINT as Ctrl+C does...).
    void sendSignal(int signal);

    std::string standardOutput() const;
    std::string standardError() const;
    // Both outputs, labelled, for a failure message.
    std::string outputs() const;

private:
    QString m_outputPath;
    QString m_errorPath;
    QProcess m_process;
    qint64 m_pid = 0;
    long long m_launchedAtMs = 0;
    std::string m_failure;
};

} // namespace nuvra::test
