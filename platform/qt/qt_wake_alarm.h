#pragma once

#include "platform/runtime/timer_pacer.h"

#include <QTimer>
#include <functional>

namespace nuvra::qt {

// The paced timers' alarm: one precise single-shot QTimer.
class QtWakeAlarm : public WakeAlarm {
public:
    explicit QtWakeAlarm(std::function<void()> ring);

    void set(std::chrono::milliseconds delay) override;
    void cancel() override { m_timer.stop(); }
    bool isSet() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace nuvra::qt
