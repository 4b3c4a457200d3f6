#pragma once

// Tells when the wall clock is set, by anyone, so the clock is drawn and the shutdown time
// watched at once instead of at the next second. A timerfd on CLOCK_REALTIME armed with
// TFD_TIMER_CANCEL_ON_SET for a moment that never comes is cancelled by every clock set, and by
// the clock catching up after a resume from suspend.

#include "platform/services/diagnostics.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace nuvra {

class WallClockChanges : public QObject {
public:
    // Without a timerfd the change is reported as missing and seen at the next tick instead.
    WallClockChanges(Diagnostics& diagnostics, std::function<void()> onChange);
    ~WallClockChanges() override;

private:
    bool arm();
    void onReadable();

    Diagnostics& m_diagnostics;
    std::function<void()> m_onChange;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace nuvra
