#include "private_xvfb.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nuvra::test {

namespace {

// Long enough for a loaded machine; Xvfb normally answers in a fraction of it.
constexpr int StartTimeoutMs = 20000;

} // namespace

PrivateXvfb::PrivateXvfb(const std::vector<std::string>& options) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Xvfb writes the display number it picked to this descriptor, so that no number is guessed.
    const std::string displayFd = std::to_string(pipeFds[1]);
    // -noreset: a server that resets as its last client leaves refuses, now and then, whoever
    // connects during the reset; the program's own display check is such a last client.
    std::vector<std::string> arguments = {"Xvfb",      "-displayfd", displayFd,
                                          "-nolisten", "tcp",        "-noreset"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Clears close-on-exec for the child's copy of the write end; /dev/null takes the chatter.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(pipeFds[0]);
        m_error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return;
    }

    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (::poll(&readable, 1, StartTimeoutMs) > 0) {
        char buffer[32];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
        if (number.find('\n') != std::string::npos)
            break;
    }
    ::close(pipeFds[0]);
    if (const auto end = number.find('\n'); end != std::string::npos && end > 0)
        m_display = ":" + number.substr(0, end);
    else
        m_error = "Xvfb did not report a display number";
}

PrivateXvfb::~PrivateXvfb() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

} // namespace nuvra::test
