/*
 * Runs the program under test as a child process confined to a scratch home, and offers helpers
 * that step its clock and change its time zone while it runs. The NuvraProcess constructor builds
 * the environment and the command line and then starts the program. Outputs go to files that are
 * read back on demand, and the destructor kills a process that still runs. showOnClock feeds a
 * launch made with clockOffsetFile, and changeTimeZone feeds one made with privateEtcZone.
 */
#include "nuvra_process.h"

#include "private_etc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>

#include <csignal>
#include <ctime>
#include <unistd.h>

namespace nuvra::test {

namespace {

std::string fileText(const QString& path) {
    QFile file(path);
    // An output file not yet made reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace

long long realtimeMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds are truncated to whole milliseconds: 5 s and 1999999 ns give 5001.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

ScratchHome::ScratchHome() {
    if (!m_dir.isValid()) {
        m_failure = "cannot create a scratch home: " + m_dir.errorString().toStdString();
        return;
    }
    // Each folder is tried even after one fails; the message names the last one that could not be
    // made.
    for (const char* folder : {"config", "cache", "data", "state"}) {
        if (!QDir(m_dir.path()).mkdir(QLatin1String(folder)))
            m_failure = "cannot create the folder " + std::string(folder) + " in the scratch home";
    }
}

QString ScratchHome::settingsFilePath() const {
    return configPath() + QStringLiteral("/Vantor/Vantor.ini");
}

std::optional<std::string> whyNoFakeClock() {
    const QString library = QStringLiteral(NUVRA_LIBFAKETIME);
    // The library path is fixed when the tests are built. An empty path, or one no longer on disk,
    // means no fake clock.
    if (library.isEmpty() || !QFileInfo::exists(library))
        return "libfaketime was not found when the tests were configured (Debian: libfaketime; "
               "scripts/install-deps.sh --tests installs it)";
    return std::nullopt;
}

bool showOnClock(const QString& file, const QString& wallClock) {
    const QDateTime wanted =
        QDateTime::fromString(wallClock, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!wanted.isValid())
        return false;
    // The offset in seconds is the wanted local time minus real time. A moment one hour ahead
    // writes "+3600.000"; a negative offset keeps its own minus sign.
    const double offset = static_cast<double>(wanted.toMSecsSinceEpoch() - realtimeMs()) / 1000.0;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QByteArray::number(offset, 'f', 3).prepend(offset >= 0 ? "+" : ""));
    return out.commit();
}

std::string changeTimeZone(qint64 pid, const QString& zone) {
    if (const auto why = whyEtcIsNotPrivate(std::to_string(pid)))
        return *why;
    QStringList arguments{QStringLiteral("--target"), QString::number(pid),
                          QStringLiteral("--mount")};
    if (::geteuid() != 0) // the namespace is reached through the user namespace that made it
        arguments << QStringLiteral("--user") << QStringLiteral("--preserve-credentials");
    // The second "sh" fills $0, so the zone path arrives as $1 and is never parsed as shell text.
    // The link is made under a temporary name and moved over /etc/localtime with mv -T, so readers
    // see either the old link or the new one.
    arguments << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
              << QStringLiteral("ln -s \"$1\" /etc/.#localtime-test && "
                                "mv -T /etc/.#localtime-test /etc/localtime")
              << QStringLiteral("sh") << QStringLiteral("/usr/share/zoneinfo/") + zone;
    QProcess nsenter;
    nsenter.setProcessChannelMode(QProcess::MergedChannels);
    nsenter.start(QStringLiteral("nsenter"), arguments);
    // A timeout, a crash and a non-zero exit all count as failure. The merged channels put
    // nsenter's own messages into the reason.
    if (!nsenter.waitForFinished(10000) || nsenter.exitStatus() != QProcess::NormalExit ||
        nsenter.exitCode() != 0)
        return "nsenter could not change the zone: " + nsenter.errorString().toStdString() + " " +
               nsenter.readAll().toStdString();
    return {};
}

NuvraProcess::NuvraProcess(const ScratchHome& home, const Launch& launch)
    : m_outputPath(home.path() + QStringLiteral("/nuvra.stdout")),
      m_errorPath(home.path() + QStringLiteral("/nuvra.stderr")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Everything the program or the toolkit might write goes under the scratch home.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configPath());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
    // An empty string leaves the program with no display variable at all, and removing the other
    // two means only the given DISPLAY, if any, names a display.
    if (launch.display) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (!launch.display->isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), *launch.display);
    }
    for (const QString& variable : launch.environment) {
        // The split is at the first '=': "A=b=c" sets A to "b=c".
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    if (!launch.clockStart.isEmpty() || !launch.clockOffsetFile.isEmpty()) {
        QString preload = QStringLiteral(NUVRA_LIBFAKETIME);
        if (const QString other = environment.value(QStringLiteral("LD_PRELOAD")); !other.isEmpty())
            preload += QLatin1Char(':') + other;
        environment.insert(QStringLiteral("LD_PRELOAD"), preload);
        // When both are set, the offset file wins. FAKETIME_NO_CACHE makes libfaketime reread the
        // file rather than keep its first value.
        if (launch.clockOffsetFile.isEmpty()) {
            environment.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + launch.clockStart);
        } else {
            environment.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), launch.clockOffsetFile);
            environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        }
        // Qt's timers run on the monotonic clock; faking it too would stretch or stall them.
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    }
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home.path());
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(m_outputPath);
    m_process.setStandardErrorFile(m_errorPath);

    // Run by root, the program would read and write any file whatever its permission bits say;
    // it is started without that power, so that those bits bind it as they bind a user.
    QString program = QStringLiteral(NUVRA_PROGRAM);
    QStringList arguments = launch.arguments;
    // As root, setpriv drops the two capabilities that pass over permission bits from the bounding
    // set, so the command becomes: setpriv --bounding-set=... nuvra args.
    if (::geteuid() == 0) {
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--bounding-set=-dac_override,-dac_read_search"));
        program = QStringLiteral("setpriv");
    }
    // This prepends after the setpriv step, so the private-etc script runs outermost: script
    // --zone Z [setpriv ...] nuvra args.
    if (!launch.privateEtcZone.isEmpty()) {
        arguments.prepend(program);
        arguments.prepend(launch.privateEtcZone);
        arguments.prepend(QStringLiteral("--zone"));
        program = QStringLiteral(NUVRA_PRIVATE_ETC_SCRIPT);
    }
    m_launchedAtMs = realtimeMs();
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(10000)) {
        m_failure = "nuvra did not start: " + m_process.errorString().toStdString();
        return;
    }
    // m_pid stays 0 when the start fails, and sendSignal checks for that.
    m_pid = m_process.processId();
}

NuvraProcess::~NuvraProcess() {
    // A program still running is killed and waited for, so none outlives its test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void NuvraProcess::sendSignal(int signal) {
    // The pid is signalled only while QProcess still sees the program running.
    if (m_pid > 0 && m_process.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(m_pid), signal);
}

bool NuvraProcess::waitForExit(std::chrono::milliseconds limit) {
    // A program that has already ended answers true at once. Otherwise the wait lasts at most the
    // limit, so a zero limit only polls.
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.waitForFinished(static_cast<int>(limit.count()));
    return m_process.state() == QProcess::NotRunning;
}

std::string NuvraProcess::standardOutput() const {
    return fileText(m_outputPath);
}

std::string NuvraProcess::standardError() const {
    return fileText(m_errorPath);
}

std::string NuvraProcess::outputs() const {
    return "nuvra's standard output:\n" + standardOutput() + "nuvra's standard error:\n" +
           standardError();
}

} // namespace nuvra::test
