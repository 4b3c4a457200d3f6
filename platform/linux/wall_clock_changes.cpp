#include "wall_clock_changes.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nuvra {

WallClockChanges::WallClockChanges(Diagnostics& diagnostics, std::function<void()> onChange)
    : m_diagnostics(diagnostics), m_onChange(std::move(onChange)) {
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0 || !arm()) {
        m_diagnostics.report(std::string("cannot watch for changes of the system clock (") +
                             std::strerror(errno) + "); a change is shown at the next second");
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WallClockChanges::onReadable);
}

WallClockChanges::~WallClockChanges() {
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WallClockChanges::arm() {
    // The latest moment a signed 32-bit time_t holds: far enough, and valid everywhere.
    itimerspec never{};
    never.it_value.tv_sec = INT32_MAX;
    return ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) ==
           0;
}

void WallClockChanges::onReadable() {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    // A cancelled timer reads ECANCELED once, and must be armed again to hear the next change.
    if (n < 0 && errno == EAGAIN)
        return;
    if (!arm()) {
        m_diagnostics.report(std::string("stopped watching for changes of the system clock (") +
                             std::strerror(errno) + ")");
        m_notifier->setEnabled(false);
    }
    m_onChange();
}

} // namespace nuvra
