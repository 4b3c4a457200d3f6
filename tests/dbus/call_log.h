#pragma once

// The stand-ins' log of the calls they receive: one line a call, with the real time in ms.

#include <QString>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace nuvra::test {

class CallLog {
public:
    // `program` names the stand-in in its complaints.
    explicit CallLog(const char* program) : m_program(program) {}

    bool open(const QString& path) {
        m_fd =
            ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    // One write per line, to a file opened for appending: a reader never sees half a line.
    void append(const QString& text) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        const std::string line = std::to_string(ms) + " " + text.toStdString() + "\n";
        if (::write(m_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::fprintf(stderr, "%s: writing the log: %s\n", m_program, std::strerror(errno));
    }

private:
    const char* m_program;
    int m_fd = -1;
};

} // namespace nuvra::test
