#pragma once

// Tells when the desktop changes the time zone while the program runs, so that the clock is
// drawn and the armed time compared in the new zone at once. The C library reads the zone from
// /etc/localtime once and keeps it; timedated (and `ln -sf`, and every tool that changes the
// zone) replaces that link, so an inotify watch on /etc hears it. Nothing is polled: the watch
// wakes the program only when an entry of /etc is created, renamed or written.
//
// With TZ in the environment the zone never comes from /etc/localtime, as for every program, so
// nothing is watched.

#include "platform/services/diagnostics.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace nuvra {

class TimeZoneChanges : public QObject {
public:
    // `onChange` runs after the new zone is in place for the next reading of the clock.
    TimeZoneChanges(Diagnostics& diagnostics, std::function<void()> onChange);
    ~TimeZoneChanges() override;

    // Whether a replacement of /etc/localtime will be heard.
    bool watching() const { return m_fd >= 0; }

private:
    void onReadable();

    Diagnostics& m_diagnostics;
    std::function<void()> m_onChange;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace nuvra
