#include "tray_notices.h"
#include "core/italian_texts.h"

#include "program_icon.h"
#include "wide_text.h"
#include "win32_error.h"

#include <shellapi.h>
#include <windowsx.h>

namespace nuvra::win32 {

namespace {

enum MenuItem : UINT { DisarmItem = 1, SnoozeItem, ShowItem };

} // namespace

TrayNotices::TrayNotices(HandlerDispatch& dispatch, Diagnostics& diagnostics)
    : m_dispatch(dispatch), m_diagnostics(diagnostics),
      m_icon(loadProgramIcon(GetSystemMetrics(SM_CXSMICON))),
      m_largeIcon(loadProgramIcon(GetSystemMetrics(SM_CXICON))),
      // Sent to every top-level window when Explorer starts again, with an empty tray.
      m_taskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {
    Creation c;
    c.windowClass.lpszClassName = L"NuvraTrayNotices";
    // A hidden top-level window, not a message-only one: the shell's messages about the icon
    // and the menu's foreground need a window of the desktop.
    c.style = WS_OVERLAPPED;
    c.rect = {0, 0, 0, 0};
    create(c, "window of the notification-area icon");
}

TrayNotices::~TrayNotices() {
    removeIcon();
}

void TrayNotices::setResponses(Handler disarm, Handler snooze, Handler show) {
    m_disarm = std::move(disarm);
    m_snooze = std::move(snooze);
    m_show = std::move(show);
}

void TrayNotices::armed(const std::string& caption, ShutdownAction) {
    // The tooltip says what the minimised window's caption says.
    m_tip = caption;
    m_wanted = true;
    if (!m_shown) {
        addIcon();
        return;
    }
    NOTIFYICONDATAW data = iconData(NIF_TIP | NIF_SHOWTIP);
    notify(NIM_MODIFY, data, "cannot change the notification-area icon's tooltip", "");
}

void TrayNotices::warn(const ShutdownWarning& warning) {
    if (m_tip.empty())
        m_tip = text::armedCaption(warning.shutdownTime, warning.action);
    m_wanted = true;
    if (!m_shown && !addIcon())
        return;
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    copyToField(data.szInfoTitle, warning.title);
    copyToField(data.szInfo, warning.body);
    data.hBalloonIcon = m_largeIcon;
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
    if (!warning.urgent)
        data.dwInfoFlags |= NIIF_RESPECT_QUIET_TIME;
    // Shells before Vista keep a balloon up for 10 to 30 seconds as asked, the urgent one as
    // long as they allow; newer ones go by the user's accessibility settings.
    data.uTimeout = warning.urgent ? 30000 : 10000;
    notify(NIM_MODIFY, data, "cannot show the warning in the notification area",
           "; the warning before the switch-off is not shown");
}

void TrayNotices::withdrawWarning() {
    if (!m_shown)
        return;
    // A balloon with no text is the shell's way of taking back the one shown.
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    notify(NIM_MODIFY, data, "cannot withdraw the warning from the notification area", "");
}

void TrayNotices::disarmed() {
    m_wanted = false;
    m_tip.clear();
    removeIcon();
}

NOTIFYICONDATAW TrayNotices::iconData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = handle();
    data.uID = IconId;
    data.uFlags = flags;
    copyToField(data.szTip, m_tip);
    return data;
}

bool TrayNotices::addIcon() {
    NOTIFYICONDATAW data = iconData(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = IconMessage;
    data.hIcon = m_icon;
    m_shown = notify(NIM_ADD, data, "cannot show the notification-area icon",
                     "; the warnings before the switch-off are not shown");
    if (!m_shown)
        return false;
    data.uVersion = NOTIFYICON_VERSION_4;
    m_version4 = Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

void TrayNotices::removeIcon() {
    if (!m_shown)
        return;
    m_shown = false;
    // A failure means the shell no longer holds the icon, which is what was wanted.
    NOTIFYICONDATAW data = iconData(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

bool TrayNotices::notify(DWORD message, NOTIFYICONDATAW& data, const std::string& what,
                         const std::string& consequence) {
    SetLastError(ERROR_SUCCESS);
    if (Shell_NotifyIconW(message, &data))
        return true;
    if (m_reported.admit()) {
        const DWORD error = GetLastError();
        const std::string failed = error == ERROR_SUCCESS ? what + ": the shell gave no reason"
                                                          : failure(what, error).what();
        m_diagnostics.report(failed + consequence);
    }
    return false;
}

LRESULT TrayNotices::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == IconMessage) {
        // NOTIFYICON_VERSION_4 puts the event in the low word and the anchor in wParam; older
        // shells send the mouse message alone, and the anchor is the cursor.
        POINT anchor{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)};
        if (!m_version4)
            GetCursorPos(&anchor);
        iconEvent(LOWORD(lParam), anchor);
        return 0;
    }
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        m_shown = false;
        if (m_wanted)
            addIcon();
        return 0;
    }
    return NativeWindow::handleMessage(message, wParam, lParam);
}

void TrayNotices::iconEvent(UINT event, POINT anchor) {
    switch (event) {
    case NIN_BALLOONUSERCLICK:
        respond(m_show);
        break;
    // With version 4 a click's button-up is followed by NIN_SELECT, and a right click's by
    // WM_CONTEXTMENU: the mouse messages alone are the older shells' events.
    case NIN_SELECT:
    case NIN_KEYSELECT:
        if (m_version4)
            respond(m_show);
        break;
    case WM_LBUTTONUP:
        if (!m_version4)
            respond(m_show);
        break;
    case WM_CONTEXTMENU:
        if (m_version4)
            showMenu(anchor);
        break;
    case WM_RBUTTONUP:
        if (!m_version4)
            showMenu(anchor);
        break;
    default:
        break;
    }
}

void TrayNotices::showMenu(POINT anchor) {
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        throw lastFailure("cannot create the notification-area icon's menu");
    AppendMenuW(menu, MF_STRING, DisarmItem, toWide(text::DisarmItem).c_str());
    AppendMenuW(menu, MF_STRING, SnoozeItem, toWide(text::SnoozeItem).c_str());
    AppendMenuW(menu, MF_STRING, ShowItem, toWide(text::ShowItem).c_str());
    SetMenuDefaultItem(menu, ShowItem, FALSE);
    // The menu closes when the user clicks elsewhere only if its window is in the foreground,
    // and it opens properly the next time only after a message has followed it.
    SetForegroundWindow(handle());
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    const auto chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu, align | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, anchor.x,
        anchor.y, handle(), nullptr));
    PostMessageW(handle(), WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen == DisarmItem)
        respond(m_disarm);
    else if (chosen == SnoozeItem)
        respond(m_snooze);
    else if (chosen == ShowItem)
        respond(m_show);
}

void TrayNotices::respond(const std::optional<Handler>& response) {
    if (!response)
        return;
    // A copy: the handler may set the responses anew.
    const Handler handler = *response;
    m_dispatch.run(handler);
}

} // namespace nuvra::win32
