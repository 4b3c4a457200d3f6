#include "last_input_idle_time.h"

#include "win32_error.h"

namespace nuvra::win32 {

std::chrono::milliseconds LastInputIdleTime::idleFor() {
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    if (!m_calls.lastInputInfo(&last))
        throw lastFailure("cannot read the time of the user's last input (GetLastInputInfo)");
    // Read after the last input, so that no later input can be missed between the two.
    const DWORD now = m_calls.tickCount();
    const DWORD elapsed = now - last.dwTime;
    if (elapsed > 0x7fffffffu)
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(elapsed);
}

} // namespace nuvra::win32
