#include "win32_timer.h"

namespace nuvra::win32 {

Win32Timer::Win32Timer(const TimerDesign& design, MessageWindow& window,
                       std::function<void()> onTick)
    : m_window(window), m_intervalMs(design.intervalMs) {
    // A tick already fetched from the queue when the timer was stopped is dropped.
    m_id = m_window.add([this, onTick = std::move(onTick)] {
        if (m_enabled)
            onTick();
    });
    setEnabled(design.enabled);
}

Win32Timer::~Win32Timer() {
    m_window.remove(m_id);
}

void Win32Timer::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    if (enabled)
        m_window.startTimer(m_id, std::chrono::milliseconds(m_intervalMs));
    else
        m_window.stop(m_id);
    m_enabled = enabled;
}

} // namespace nuvra::win32
