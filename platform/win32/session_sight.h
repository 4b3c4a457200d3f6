#pragma once

// Tells when the window cannot be seen although it is not minimised: the session is locked (or
// another user's session is on the console), or the display is off. Windows tells the windows
// that ask; the window procedure hands its messages here first.

#include <windows.h>

#include <functional>
#include <optional>

namespace nuvra::win32 {

class SessionSight {
public:
    explicit SessionSight(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}
    ~SessionSight();
    SessionSight(const SessionSight&) = delete;
    SessionSight& operator=(const SessionSight&) = delete;

    // Asks Windows to tell `window`. Where it cannot (an older Windows, or Wine without a
    // session service), the window is taken to be seen whenever it is not minimised.
    void watch(HWND window);
    bool inSight() const { return !m_locked && !m_displayOff; }

    // The answer to a message that tells of a change, once `onChange` has run; none for any
    // other message.
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void update(bool& fact, bool value);

    std::function<void()> m_onChange;
    HWND m_window = nullptr;
    HPOWERNOTIFY m_displayNotice = nullptr;
    bool m_locked = false;
    bool m_displayOff = false;
};

} // namespace nuvra::win32
