#pragma once

// The warnings before the switch-off in Windows' notification area: an icon while armed, with a
// balloon for each warning, whose menu disarms, puts the action off by ten minutes or brings the
// window back.

#include "core/report_throttle.h"
#include "native_window.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/services/diagnostics.h"
#include "platform/services/shutdown_notices.h"

#include <optional>
#include <string>

#include <windows.h>

namespace nuvra::win32 {

class TrayNotices : public ShutdownNotices, private NativeWindow {
public:
    // The icon's number among the window's icons, and the message the shell sends about it.
    static constexpr UINT IconId = 1;
    static constexpr UINT IconMessage = WM_APP + 1;

    // The responses run through `dispatch`; a shell that refuses the icon is reported once to
    // `diagnostics`.
    TrayNotices(HandlerDispatch& dispatch, Diagnostics& diagnostics);
    // Takes the icon away: none is left behind in the notification area.
    ~TrayNotices() override;

    void setResponses(Handler disarm, Handler snooze, Handler show) override;
    void armed(const std::string& caption, ShutdownAction action) override;
    void warn(const ShutdownWarning& warning) override;
    void withdrawWarning() override;
    void disarmed() override;

    // The hidden window the icon belongs to, which receives the shell's messages.
    HWND window() const { return handle(); }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The icon's data with the tooltip, of which `flags` say what the shell should take.
    NOTIFYICONDATAW iconData(UINT flags) const;
    // Puts the icon in the notification area with the tooltip; false if the shell refused it.
    bool addIcon();
    void removeIcon();
    // Tells the shell; the first failure is reported: `what` was being done, then its
    // `consequence` for the user.
    bool notify(DWORD message, NOTIFYICONDATAW& data, const std::string& what,
                const std::string& consequence);
    void iconEvent(UINT event, POINT anchor);
    void showMenu(POINT anchor);
    void respond(const std::optional<Handler>& response);

    HandlerDispatch& m_dispatch;
    Diagnostics& m_diagnostics;
    HICON m_icon;
    HICON m_largeIcon;
    UINT m_taskbarCreated;
    std::optional<Handler> m_disarm;
    std::optional<Handler> m_snooze;
    std::optional<Handler> m_show;
    std::string m_tip;       // the tooltip, while armed
    bool m_wanted = false;   // armed or warning: the icon belongs in the notification area
    bool m_shown = false;    // the shell holds the icon
    bool m_version4 = false; // the shell speaks the callbacks of NOTIFYICON_VERSION_4
    ReportOnce m_reported;
};

} // namespace nuvra::win32
