#include "time_zone_changes.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvra {

namespace {

constexpr const char* ZoneFolder = "/etc";
constexpr const char* ZoneEntry = "localtime";
constexpr const char* ZoneFile = "/etc/localtime";

// Whether the zone file is complete after this event. A replacement is never reloaded half
// done: between the removal of the old link and the making of the new one, or while a copied
// zone file is still being written, the C library would read no zone at all and fall back to
// UTC for that moment, and a watcher comparing the armed time then could match an hour that
// is not the user's. So a removal is not a change, a new regular file counts once it is
// closed, and a link counts as soon as it exists, since it is made whole.
bool zoneIsComplete(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW)
        return true; // events were lost: look again
    if (event.len == 0 || std::strcmp(event.name, ZoneEntry) != 0)
        return false;
    if (event.mask & (IN_MOVED_TO | IN_CLOSE_WRITE))
        return true;
    struct stat entry {};
    return (event.mask & IN_CREATE) && ::lstat(ZoneFile, &entry) == 0 && S_ISLNK(entry.st_mode);
}

} // namespace

TimeZoneChanges::TimeZoneChanges(Diagnostics& diagnostics, std::function<void()> onChange)
    : m_diagnostics(diagnostics), m_onChange(std::move(onChange)) {
    if (std::getenv("TZ"))
        return;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0 ||
        ::inotify_add_watch(m_fd, ZoneFolder,
                            IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR) < 0) {
        m_diagnostics.report(std::string("cannot watch for changes of the time zone (") +
                             std::strerror(errno) +
                             "); a new zone is shown once the program is started again");
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TimeZoneChanges::onReadable);
}

TimeZoneChanges::~TimeZoneChanges() {
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TimeZoneChanges::onReadable() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break; // EAGAIN: everything queued has been read
        for (ssize_t at = 0; at < n;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
            changed = changed || zoneIsComplete(event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (!changed)
        return;
    // The C library checks /etc/localtime again only when asked; after this, every reading of
    // the clock is in the new zone.
    ::tzset();
    m_onChange();
}

} // namespace nuvra
