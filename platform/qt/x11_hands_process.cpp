/*
 * Starts nuvra-hands as a child with posix_spawn, joined to it by a SOCK_SEQPACKET socket pair
 * whose child end becomes the child's descriptor 3. Every order from Qt's thread goes out through
 * send() as one packet. A QSocketNotifier calls onReadable() when the child writes or closes its
 * end. Any packet other than a single-rectangle MovedUnderHoles, or the socket's end, disables the
 * notifier and reports ended, after killing the child that sent it or reaping the one that left.
 * The destructor closes the socket and gives the child about half a second before it kills it.
 */
#include "x11_hands_process.h"

#include "platform/x11/hands_messages.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to the child, so that it gets the clock's environment.
extern char** environ;

namespace nuvra::qt {

using x11::HandsMessage;
using x11::HandsSay;

std::unique_ptr<X11HandsProcess> X11HandsProcess::start(const std::string& program,
                                                        const HandsSetup& setup, Listener listener,
                                                        std::string& whyNot) {
    int ends[2];
    // Sequenced packets keep message boundaries, so each recv gets one whole message. CLOEXEC
    // keeps both ends out of any child, while dup2 gives descriptor 3 to nuvra-hands without that
    // flag.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        whyNot = std::string("cannot make a socket for it: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> arguments = handsArguments(setup);
    // argv[0] is the program's path. The strings live in `arguments` until the spawn is done.
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its end of the socket as descriptor 3, and nothing else of the clock's.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's end at once, so that when the child goes, recv sees the
    // socket's end.
    close(ends[1]);
    if (failed) {
        close(ends[0]);
        whyNot = "cannot start " + program + ": " + std::strerror(failed);
        return nullptr;
    }
    return std::unique_ptr<X11HandsProcess>(new X11HandsProcess(pid, ends[0], std::move(listener)));
}

X11HandsProcess::X11HandsProcess(pid_t pid, int socket, Listener listener)
    : m_pid(pid), m_socket(socket), m_listener(std::move(listener)),
      m_notifier(new QSocketNotifier(socket, QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
}

X11HandsProcess::~X11HandsProcess() {
    // The notifier goes before the socket closes, so it never watches a closed descriptor.
    delete m_notifier;
    close(m_socket);
    if (m_ended)
        return;
    // It ends as soon as it reads the closed socket; one that does not is stopped.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

void X11HandsProcess::send(x11::HandsSay say, const QRegion& region) {
    HandsMessage m;
    m.say = say;
    const auto toRect = [](const QRect& r) {
        return x11::HandsRect{static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                              static_cast<std::int16_t>(r.width()),
                              static_cast<std::int16_t>(r.height())};
    };
    // A region with more rectangles than a message holds is sent as its bounding rectangle. Each
    // coordinate is narrowed to 16 bits.
    if (region.rectCount() > static_cast<int>(HandsMessage::MostRects)) {
        m.count = 1;
        m.rects[0] = toRect(region.boundingRect());
    } else {
        for (const QRect& r : region)
            m.rects[m.count++] = toRect(r);
    }
    // A program that has gone is heard of through the socket's end, not here.
    ::send(m_socket, &m, m.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void X11HandsProcess::setSeen(bool seen) {
    send(seen ? HandsSay::Seen : HandsSay::Unseen);
}

void X11HandsProcess::repaint(const QRegion& region) {
    send(HandsSay::Repaint, region);
}

void X11HandsProcess::setHoles(const QRegion& holes) {
    send(HandsSay::Holes, holes);
}

void X11HandsProcess::zoneChanged() {
    send(HandsSay::ZoneChanged);
}

void X11HandsProcess::onReadable() {
    HandsMessage packet;
    for (;;) {
        // Reads every waiting packet in turn; EAGAIN means all of them have been read.
        const ssize_t size = recv(m_socket, &packet, sizeof packet, MSG_DONTWAIT);
        if (size < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // A size of zero is the child's end of the socket; other failures of recv fall through as
        // an end too.
        const auto message = size > 0 ? x11::readHandsMessage(&packet, size) : std::nullopt;
        if (message && message->say == HandsSay::MovedUnderHoles && message->count == 1) {
            const x11::HandsRect& r = message->rects[0];
            m_listener.movedUnderHoles(QRect(r.x, r.y, r.width, r.height));
            continue;
        }
        // Ended, or saying what it should not: either way it draws no more.
        m_notifier->setEnabled(false);
        // The child is killed but not reaped here, so m_ended stays false and the destructor reaps
        // it.
        if (size > 0)
            kill(m_pid, SIGKILL);
        m_listener.ended(size > 0 ? "nuvra-hands said something that is not a message"
                                  : howItEnded());
        return;
    }
}

std::string X11HandsProcess::howItEnded() {
    int status = 0;
    // Blocks until the child is reaped; once it is, the destructor neither waits nor kills.
    m_ended = waitpid(m_pid, &status, 0) == m_pid;
    if (!m_ended)
        return "nuvra-hands closed its socket";
    if (WIFEXITED(status))
        return "nuvra-hands ended with status " + std::to_string(WEXITSTATUS(status));
    return "nuvra-hands was ended by signal " + std::to_string(WTERMSIG(status));
}

} // namespace nuvra::qt
