#pragma once

// Tells when the window cannot be seen although it is not minimised: it is cloaked (Windows
// hides the windows of the other virtual desktops so), the session is locked (or another user's
// session is on the console), or the display is off. Windows tells the windows that ask; the
// window procedure hands its messages here first.

#include <windows.h>

#include <functional>
#include <optional>

namespace nuvra::win32 {

class WindowSight {
public:
    explicit WindowSight(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}
    ~WindowSight();
    WindowSight(const WindowSight&) = delete;
    WindowSight& operator=(const WindowSight&) = delete;

    // Asks Windows to tell `window`. Where it cannot (an older Windows, or Wine without a
    // session service), the window is taken to be seen whenever it is not minimised.
    void watch(HWND window);
    bool inSight() const { return !m_cloaked && !m_locked && !m_displayOff; }

    // The answer to a message that tells of a change, once `onChange` has run; none for any
    // other message.
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void CALLBACK cloakChanged(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                      LONG child, DWORD, DWORD);
    void update(bool& fact, bool value);

    std::function<void()> m_onChange;
    HWND m_window = nullptr;
    bool m_sessionNotices = false;
    HPOWERNOTIFY m_displayNotice = nullptr;
    HWINEVENTHOOK m_cloakHook = nullptr;
    bool m_cloaked = false;
    bool m_locked = false;
    bool m_displayOff = false;
};

} // namespace nuvra::win32
