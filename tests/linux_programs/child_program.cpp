/*
 * Starts `cat` under a name the test picks and later ends and reaps it, so tests have a live
 * process of known name and owner. The constructor makes a private folder holding a link of that
 * name to /bin/cat, forks, and in the child points standard input at a pipe, drops to the given
 * user if one is given, and runs the link. A second pipe, closed by a successful exec, tells the
 * parent whether the exec worked. Closing the input pipe (end) makes `cat` exit, and reap collects
 * it; the destructor does both and removes the folder.
 */
#include "child_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nuvra::test {

namespace {

// Reads errno when called, so callers must set errno to the error they mean just before calling
// it.
std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

ChildProgram::ChildProgram(const std::string& name, std::optional<unsigned> uid) {
    char folder[] = "/tmp/nuvra-child-XXXXXX";
    // The XXXXXX is replaced in place, so each child gets its own folder and two children of one
    // name never share a link.
    if (!::mkdtemp(folder))
        throw failure("cannot make a folder for the child's link");
    m_folder = folder;
    // Another user must reach the link to start it.
    ::chmod(folder, 0755);
    const std::string link = m_folder + "/" + name;
    std::filesystem::create_symlink("/bin/cat", link);

    int input[2];
    int started[2]; // closed by the exec; an errno comes through it if the exec fails
    // Both pipes close on exec, so the child's `cat` does not keep the status pipe open, and the
    // parent's read sees end of file once the exec succeeds.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(started, O_CLOEXEC) != 0)
        throw failure("cannot make the child's pipes");
    m_pid = ::fork();
    if (m_pid < 0)
        throw failure("cannot start the child");
    if (m_pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        bool ready = true;
        if (uid)
            ready = ::setgroups(0, nullptr) == 0 && ::setgid(*uid) == 0 && ::setuid(*uid) == 0;
        if (ready) {
            char* const argv[] = {const_cast<char*>(link.c_str()), nullptr};
            ::execv(link.c_str(), argv);
        }
        // Reached only when a drop of user or execv failed; _exit skips the forked copy's
        // destructors and atexit handlers.
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(started[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(started[1]);
    m_input = input[1];
    int error = 0;
    ssize_t n = 0;
    while ((n = ::read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    // A positive read means the child sent an errno. A throwing constructor runs no destructor, so
    // it ends, reaps and removes the folder itself. errno is restored last because the cleanup may
    // change it.
    if (n > 0) {
        end();
        reap();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        errno = error;
        throw failure("cannot start " + link + (uid ? " as user " + std::to_string(*uid) : ""));
    }
}

ChildProgram::~ChildProgram() {
    // The pipe is closed first so `cat` exits; otherwise reap's waitpid would block forever.
    end();
    if (!m_reaped)
        reap();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void ChildProgram::end() {
    if (m_input >= 0)
        ::close(m_input);
    m_input = -1;
}

void ChildProgram::reap() {
    int status = 0;
    // Retries when a signal interrupts the wait. After this the pid may be reused by another
    // process.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
}

} // namespace nuvra::test
