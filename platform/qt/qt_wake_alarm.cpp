#include "qt_wake_alarm.h"

#include "drawing_batch.h"

#include <algorithm>
#include <climits>

namespace nuvra::qt {

QtWakeAlarm::QtWakeAlarm(std::function<void()> ring) {
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % late, tens of milliseconds at the minute boundary.
    m_timer.setTimerType(Qt::PreciseTimer);
    // What the timers draw is painted before this wake-up ends, not in another pass of the loop.
    QObject::connect(&m_timer, &QTimer::timeout, [ring = std::move(ring)] {
        DrawingBatch batch;
        ring();
    });
}

void QtWakeAlarm::set(std::chrono::milliseconds delay) {
    m_timer.start(static_cast<int>(std::clamp<std::int64_t>(delay.count(), 0, INT_MAX)));
}

} // namespace nuvra::qt
