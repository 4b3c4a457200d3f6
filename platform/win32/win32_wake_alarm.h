#pragma once

#include "message_window.h"
#include "platform/runtime/timer_pacer.h"

#include <functional>

namespace nuvra::win32 {

// The paced timers' alarm: a timer of the message window, stopped when it goes off; a delay of
// nothing is a posted call, which comes round at once rather than after the timer's minimum.
class Win32WakeAlarm : public WakeAlarm {
public:
    Win32WakeAlarm(MessageWindow& window, std::function<void()> ring);
    ~Win32WakeAlarm() override;

    void set(std::chrono::milliseconds delay) override;
    void cancel() override;
    bool isSet() const override { return m_set; }

private:
    void wentOff();

    MessageWindow& m_window;
    std::function<void()> m_ring;
    MessageWindow::Id m_id;
    bool m_set = false;
};

} // namespace nuvra::win32
