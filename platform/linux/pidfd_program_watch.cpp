#include "pidfd_program_watch.h"

#include "core/proc_files.h"

#include <QSocketNotifier>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace nuvra {

namespace {

// A /proc file's whole text; nothing once the process is gone. Such files tell no size: they
// are read to their end.
std::optional<std::string> readProcFile(int pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

// What /proc says of a process, read file by file; nothing when it ends meanwhile.
struct Process {
    ProcessStat stat;
    unsigned realUid = 0;
    std::string name;
};

std::optional<Process> readProcess(int pid) {
    const auto statText = readProcFile(pid, "stat");
    const auto statusText = readProcFile(pid, "status");
    if (!statText || !statusText)
        return std::nullopt;
    const auto stat = readProcessStat(*statText);
    const auto uid = readRealUid(*statusText);
    if (!stat || !uid || stat->pid != pid)
        return std::nullopt;
    // Empty for a kernel thread, and for a process that has just ended.
    const std::string cmdline = readProcFile(pid, "cmdline").value_or("");
    return Process{*stat, *uid, programName(stat->comm, cmdline)};
}

// The system call itself: Debian 12's glibc declares pidfd_open() in <sys/pidfd.h> without
// extern "C", so C++ cannot link to it.
int openPidfd(int pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

std::string systemReason(int error) {
    return std::strerror(error);
}

} // namespace

PidfdProgramWatch::PidfdProgramWatch(HandlerDispatch& dispatch) : m_dispatch(dispatch) {}

PidfdProgramWatch::~PidfdProgramWatch() {
    closeWatch();
}

std::vector<RunningProgram> PidfdProgramWatch::userPrograms() {
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        throw PlatformError(text::programsNotListed("/proc: " + systemReason(errno)));
    const unsigned me = ::getuid();
    const int self = ::getpid();
    std::vector<RunningProgram> programs;
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string_view name = entry->d_name;
        int pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end != name.data() + name.size() || pid <= 0 || pid == self)
            continue;
        const auto process = readProcess(pid);
        if (process && !process->stat.kernelThread() && !process->stat.ended() &&
            process->realUid == me)
            programs.push_back({pid, process->name, {}});
    }
    return programs;
}

RunningProgram PidfdProgramWatch::find(int pid) {
    if (pid == ::getpid())
        throw PlatformError(text::programIsThisClock(pid));
    const auto process = pid > 0 ? readProcess(pid) : std::nullopt;
    if (!process || process->stat.ended())
        throw PlatformError(text::programNotRunning(pid));
    if (process->stat.kernelThread() || process->realUid != ::getuid())
        throw PlatformError(text::programOfAnotherUser(pid, process->name));
    return {pid, process->name, {}};
}

void PidfdProgramWatch::watch(int pid, Handler onEnd) {
    stopWatching();
    if (pid <= 0)
        throw PlatformError(text::programNotRunning(pid));
    const int fd = openPidfd(pid);
    if (fd < 0) {
        const int error = errno;
        if (error == ESRCH)
            throw PlatformError(text::programNotRunning(pid));
        throw PlatformError(text::programNotWatched(pid, systemReason(error)));
    }
    // The number may have passed to another process between the look in /proc and the opening;
    // the descriptor holds the process it was opened on. If that one has not ended, it is the one
    // /proc describes.
    try {
        find(pid);
    } catch (...) {
        ::close(fd);
        throw;
    }
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 0) {
        ::close(fd);
        throw PlatformError(text::programNotRunning(pid));
    }
    m_fd = fd;
    m_onEnd = std::move(onEnd);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &m_notifiers);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { ended(); });
}

void PidfdProgramWatch::stopWatching() {
    ++m_watchNumber;
    m_onEnd = {};
    closeWatch();
}

void PidfdProgramWatch::ended() {
    const Handler onEnd = std::exchange(m_onEnd, {});
    closeWatch();
    // A handler running now (a box open) may hold it back; a watch stopped meanwhile drops it.
    m_dispatch.run(onEnd.name, [this, watchNumber = m_watchNumber, run = onEnd.run] {
        if (watchNumber == m_watchNumber && run)
            run();
    });
}

void PidfdProgramWatch::closeWatch() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace nuvra
