// launch_until_mapped: starts a program and tells how long it took until its first top-level
// window was mapped, measured from just before the fork to the server's MapNotify on the root
// window. X11 only; it assumes no window manager reparents the window (as under the private Xvfb
// of scripts/with-test-session.sh), since a reparented window is mapped inside its frame and
// never reported on the root.
//
// Usage:
//   launch_until_mapped [--timeout MS] -- PROGRAM [ARGUMENT...]
//
// Once the window is mapped it prints one line on stdout, "<pid> <window id> <ms>", for
// instance "4242 0x200006 61.742", and then stays as the program's parent until the program
// ends, exiting with its status. A window whose _NET_WM_PID names another process is ignored,
// so that nothing else that maps a window meanwhile is taken for the program's.
//
// Exit status: the program's own, or 2 wrong usage, 3 no display, 4 the program could not be
// started or ended before mapping a window, 5 no window within the time limit (the program is
// then killed).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::optional<pid_t> windowPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// True for a newly mapped top-level window that is not known to belong to another process.
bool isProgramWindow(Display* display, const XMapEvent& map, pid_t child) {
    if (map.override_redirect)
        return false;
    const auto owner = windowPid(display, map.window);
    return !owner || *owner == child;
}

int usage() {
    std::fprintf(stderr, "usage: launch_until_mapped [--timeout MS] -- PROGRAM [ARGUMENT...]\n");
    return 2;
}

int exitStatusOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    double timeoutMs = 10000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string word = argv[first];
        if (word == "--") {
            ++first;
            break;
        }
        if (word == "--timeout" && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]);
        else
            return usage();
    }
    if (first >= argc || timeoutMs <= 0)
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "launch_until_mapped: cannot open the display named by DISPLAY\n");
        return 3;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // The selection must be in force at the server before the program can map anything.
    XSync(display, False);

    std::fflush(stdout);
    const double start = monotonicMs();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "launch_until_mapped: cannot fork: %s\n", std::strerror(errno));
        return 4;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "launch_until_mapped: cannot start %s: %s\n", argv[first],
                     std::strerror(errno));
        _exit(127);
    }

    std::optional<Window> mapped;
    double mappedAt = 0;
    const int fd = ConnectionNumber(display);
    while (!mapped) {
        while (XPending(display) > 0 && !mapped) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            // Read before the ownership check, whose round trip is not the program's time.
            const double now = monotonicMs();
            if (isProgramWindow(display, event.xmap, child)) {
                mappedAt = now;
                mapped = event.xmap.window;
            }
        }
        if (mapped)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr,
                         "launch_until_mapped: %s ended (status %d) before mapping a window\n",
                         argv[first], exitStatusOf(status));
            return 4;
        }
        const double left = timeoutMs - (monotonicMs() - start);
        if (left <= 0) {
            std::fprintf(stderr, "launch_until_mapped: %s mapped no window within %.0f ms\n",
                         argv[first], timeoutMs);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 5;
        }
        // Short slices so that a program ending early is noticed soon.
        const double slice = left < 20 ? left : 20;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, static_cast<suseconds_t>(slice * 1000)};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    XCloseDisplay(display);

    std::printf("%d 0x%lx %.3f\n", static_cast<int>(child), static_cast<unsigned long>(*mapped),
                mappedAt - start);
    std::fflush(stdout);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    return exitStatusOf(status);
}
