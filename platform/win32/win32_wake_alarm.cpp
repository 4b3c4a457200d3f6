/*
 * Arms one message-window timer, or a posted call for a delay of zero or less, that rings the
 * handler once; m_set filters out any call that arrives after cancel().
 */
#include "win32_wake_alarm.h"

namespace nuvra::win32 {

Win32WakeAlarm::Win32WakeAlarm(MessageWindow& window, std::function<void()> ring)
    : m_window(window), m_ring(std::move(ring)), m_id(window.add([this] { wentOff(); })) {}

Win32WakeAlarm::~Win32WakeAlarm() {
    m_window.remove(m_id);
}

void Win32WakeAlarm::set(std::chrono::milliseconds delay) {
    // Stopping first makes a new set() replace any pending timer.
    m_window.stop(m_id);
    if (delay.count() <= 0)
        m_window.post(m_id);
    else
        m_window.startTimer(m_id, delay);
    m_set = true;
}

void Win32WakeAlarm::cancel() {
    m_window.stop(m_id);
    m_set = false;
}

void Win32WakeAlarm::wentOff() {
    m_window.stop(m_id);
    // A call still arriving after cancel() is dropped.
    if (!m_set)
        return;
    m_set = false;
    m_ring();
}

} // namespace nuvra::win32
