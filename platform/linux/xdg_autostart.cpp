#include "xdg_autostart.h"

#include "core/autostart_entry.h"
#include "core/italian_texts.h"
#include "core/outside_text.h"
#include "platform/qt/qt_settings_store.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvra {

namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

std::string parentOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Closes a file descriptor when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The folders on the way to `folder` that are missing, made the user's alone, as the XDG base
// directories ask of the configuration folder.
void makeFolder(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat info {};
        if (::stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw PlatformError(
                    text::cannotCreateFolder(folder, text::fileInsteadOfFolder(part)));
        } else if (errno != ENOENT || (::mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST)) {
            throw PlatformError(text::cannotCreateFolder(folder, systemReason(errno)));
        }
        if (end == std::string::npos)
            return;
    }
}

// This program's full path. A program replaced while it runs (by an upgrade) is still named by
// its path, which now holds the new one.
std::string runningProgram() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
        throw PlatformError(text::programPathUnknown("/proc/self/exe: " + systemReason(errno)));
    if (static_cast<std::size_t>(length) == path.size())
        throw PlatformError(text::programPathUnknown("/proc/self/exe: the path is too long"));
    path.resize(static_cast<std::size_t>(length));
    constexpr std::string_view Deleted = " (deleted)";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && path.size() > Deleted.size() &&
        path.compare(path.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
        path.resize(path.size() - Deleted.size());
    return path;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

std::string programForSession(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string folder(folders.substr(0, colon));
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // A relative folder would be looked up from a working folder the session does not share.
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = folder + "/nuvra";
        struct stat info {};
        if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::access(candidate.c_str(), X_OK) != 0)
            continue;
        // The first one found is the one "nuvra" runs.
        return sameFile(candidate, program) ? "nuvra" : program;
    }
    return program;
}

std::string XdgAutostart::entryPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        throw PlatformError(text::NoConfigFolder);
    return QFile::encodeName(folder).toStdString() + "/autostart/" + AutostartEntryName;
}

bool XdgAutostart::enabled() {
    const std::string path = entryPath();
    // Not blocking: a pipe in its place must not hold the program up.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.fd() < 0) {
        // No entry, or no autostart folder at all.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw PlatformError(text::cannotRead(text::fileNamed(path), systemReason(errno)));
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        throw PlatformError(text::cannotRead(text::fileNamed(path), systemReason(errno)));
    // A folder or a pipe of that name is no entry the session reads.
    if (!S_ISREG(info.st_mode))
        return false;
    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw PlatformError(text::cannotRead(text::fileNamed(path), systemReason(errno)));
        if (got == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return autostartEntryStarts(contents);
}

void XdgAutostart::enable() {
    const std::string path = entryPath();
    const std::string program = programForSession(m_program ? *m_program : runningProgram());
    const auto entry = autostartEntryText(program);
    if (!entry)
        throw PlatformError(text::programPathNotWritable(shownOutsideText(program, 1000)));
    makeFolder(parentOf(path));
    QString error;
    if (!qt::replaceFileAtomically(QFile::decodeName(path.c_str()),
                                   QByteArray::fromStdString(*entry), &error))
        throw PlatformError(text::cannotWrite(text::fileNamed(path), error.toStdString()));
}

void XdgAutostart::disable() {
    const std::string path = entryPath();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return;
    throw PlatformError(text::cannotRemove(text::fileNamed(path), systemReason(errno)));
}

} // namespace nuvra
