#pragma once

#include "message_window.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/timer.h"

#include <functional>

namespace nuvra::win32 {

// An interval timer on the toolkit's message window.
class Win32Timer : public Timer {
public:
    Win32Timer(const TimerDesign& design, MessageWindow& window, std::function<void()> onTick);
    ~Win32Timer() override;

    bool enabled() const override { return m_enabled; }
    // SetTimer on a running timer starts its interval anew; the shutdown stages re-enable
    // running timers at every tick and rely on their phase being kept, so it is called only
    // when the timer was stopped.
    void setEnabled(bool enabled) override;
    int interval() const override { return m_intervalMs; }

private:
    MessageWindow& m_window;
    MessageWindow::Id m_id;
    int m_intervalMs;
    bool m_enabled = false;
};

} // namespace nuvra::win32
