#include "window_sight.h"

#include <dwmapi.h>
#include <wtsapi32.h>

namespace nuvra::win32 {

namespace {

// The window watched on this thread: a WinEvent hook's procedure carries no pointer of its own.
thread_local WindowSight* watching = nullptr;

// {6FE69556-704A-47A0-8F24-C28D936FDA47}: the console's display is off, on or dimmed.
constexpr GUID ConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

} // namespace

WindowSight::~WindowSight() {
    if (m_cloakHook)
        UnhookWinEvent(m_cloakHook);
    if (watching == this)
        watching = nullptr;
    if (m_displayNotice)
        UnregisterPowerSettingNotification(m_displayNotice);
    if (m_sessionNotices)
        WTSUnRegisterSessionNotification(m_window);
}

void WindowSight::watch(HWND window) {
    m_window = window;
    // None failing costs more than ticks nobody sees, so none is reported.
    m_sessionNotices = WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION);
    // Told through this thread's messages, like everything else the window hears.
    watching = this;
    m_cloakHook = SetWinEventHook(EVENT_OBJECT_CLOAKED, EVENT_OBJECT_UNCLOAKED, nullptr,
                                  &WindowSight::cloakChanged, GetCurrentProcessId(),
                                  GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    BOOL cloaked = FALSE;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)))
        m_cloaked = cloaked != FALSE;
    // Windows answers at once with the display's present state.
    m_displayNotice =
        RegisterPowerSettingNotification(window, &ConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

std::optional<LRESULT> WindowSight::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WTSSESSION_CHANGE) {
        switch (wParam) {
        case WTS_SESSION_LOCK:
        case WTS_CONSOLE_DISCONNECT:
            update(m_locked, true);
            break;
        case WTS_SESSION_UNLOCK:
        case WTS_CONSOLE_CONNECT:
            update(m_locked, false);
            break;
        default:
            break;
        }
        return 0;
    }
    if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam) {
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
        if (setting->PowerSetting != ConsoleDisplayState || setting->DataLength < sizeof(DWORD))
            return std::nullopt;
        DWORD state = 0;
        CopyMemory(&state, setting->Data, sizeof state);
        // 0 off, 1 on, 2 dimmed: a dimmed screen still shows the clock.
        update(m_displayOff, state == 0);
        return TRUE;
    }
    return std::nullopt;
}

void CALLBACK WindowSight::cloakChanged(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                        LONG child, DWORD, DWORD) {
    if (watching && window == watching->m_window && object == OBJID_WINDOW && child == CHILDID_SELF)
        watching->update(watching->m_cloaked, event == EVENT_OBJECT_CLOAKED);
}

void WindowSight::update(bool& fact, bool value) {
    if (fact == value)
        return;
    const bool before = inSight();
    fact = value;
    if (inSight() != before && m_onChange)
        m_onChange();
}

} // namespace nuvra::win32
