#pragma once

// Tells when the wall clock changed under the window, so that the clock is drawn and the
// shutdown time watched at once instead of at the next second: the clock was set, the time zone
// changed, or the machine woke from sleep. Windows tells every top-level window; the window
// procedure hands its messages here first.

#include <windows.h>

#include <functional>
#include <optional>

namespace nuvra::win32 {

class WallClockChanges {
public:
    explicit WallClockChanges(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

    // The answer to a message that tells of a change, once `onChange` has run; none for any
    // other message, nor for WM_SETTINGCHANGE, which goes on to the default handling.
    std::optional<LRESULT> handle(UINT message, WPARAM wParam) const;

private:
    void changed() const;

    std::function<void()> m_onChange;
};

} // namespace nuvra::win32
