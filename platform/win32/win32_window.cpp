#include "win32_window.h"

#include "dpi_and_colors.h"
#include "program_icon.h"
#include "reflected_control.h"
#include "wide_text.h"
#include "win32_error.h"
#include "win32_screen.h"

#include <climits>

namespace nuvra::win32 {

Win32Window::Win32Window(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch,
                         Listeners listeners)
    : m_menus(dispatch), m_unload(std::move(unload), dispatch), m_listeners(std::move(listeners)),
      m_wallClockChanges(m_listeners.wallClockChanged), m_sight(m_listeners.stateChanged) {
    Creation c;
    c.windowClass.lpszClassName = L"NuvraWindow";
    c.windowClass.hIcon = loadProgramIcon(GetSystemMetrics(SM_CXICON));
    c.windowClass.hIconSm = loadProgramIcon(GetSystemMetrics(SM_CXSMICON));
    c.windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    c.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    c.title = toWide(design.caption);
    // The size is of no consequence: start-up fits the window to the picture.
    c.rect = {CW_USEDEFAULT, CW_USEDEFAULT, 480, 640};
    // The menu bar is there from the start, so the client area is measured below it.
    c.menu = m_menus.handle();
    create(c, "main window");
    m_dpi = dpiOf(handle());
    m_sight.watch(handle());
}

std::string Win32Window::caption() const {
    const int length = GetWindowTextLengthW(handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle(), text.data(), length + 1)));
    return toUtf8(text);
}

void Win32Window::setCaption(const std::string& caption) {
    if (!SetWindowTextW(handle(), toWide(caption).c_str()))
        throw lastFailure("cannot set the window caption");
}

RECT Win32Window::outerRect() const {
    RECT r{};
    if (!GetWindowRect(handle(), &r))
        throw lastFailure("cannot read the window's position");
    return r;
}

void Win32Window::setOuterRect(int x, int y, int width, int height, UINT flags) {
    if (!SetWindowPos(handle(), nullptr, x, y, width, height,
                      flags | SWP_NOZORDER | SWP_NOACTIVATE))
        throw lastFailure("cannot move or size the window");
}

float Win32Window::left() const {
    return pixelsToTwips(outerRect().left - workArea().left, dpi());
}
float Win32Window::top() const {
    return pixelsToTwips(outerRect().top - workArea().top, dpi());
}

void Win32Window::setLeft(float twips) {
    setOuterRect(workArea().left + twipsToPixels(twips, dpi()), outerRect().top, 0, 0, SWP_NOSIZE);
}
void Win32Window::setTop(float twips) {
    setOuterRect(outerRect().left, workArea().top + twipsToPixels(twips, dpi()), 0, 0, SWP_NOSIZE);
}

float Win32Window::width() const {
    const RECT r = outerRect();
    return pixelsToTwips(r.right - r.left, dpi());
}
float Win32Window::height() const {
    const RECT r = outerRect();
    return pixelsToTwips(r.bottom - r.top, dpi());
}

void Win32Window::setWidth(float twips) {
    const RECT r = outerRect();
    setOuterRect(0, 0, twipsToPixels(twips, dpi()), r.bottom - r.top, SWP_NOMOVE);
}
void Win32Window::setHeight(float twips) {
    const RECT r = outerRect();
    setOuterRect(0, 0, r.right - r.left, twipsToPixels(twips, dpi()), SWP_NOMOVE);
}

float Win32Window::scaleWidth() const {
    RECT r{};
    GetClientRect(handle(), &r);
    return pixelsToTwips(r.right, dpi());
}
float Win32Window::scaleHeight() const {
    RECT r{};
    GetClientRect(handle(), &r);
    return pixelsToTwips(r.bottom, dpi());
}

WindowState Win32Window::windowState() const {
    if (m_stateAtShow && !IsWindowVisible(handle()))
        return *m_stateAtShow;
    if (IsIconic(handle()))
        return WindowState::Minimized;
    if (IsZoomed(handle()))
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Win32Window::setWindowState(WindowState state) {
    // Start-up shows the window once it is done; until then the state waits.
    if (!IsWindowVisible(handle())) {
        m_stateAtShow = state;
        return;
    }
    switch (state) {
    case WindowState::Minimized:
        ShowWindow(handle(), SW_MINIMIZE);
        break;
    case WindowState::Maximized:
        ShowWindow(handle(), SW_MAXIMIZE);
        break;
    case WindowState::Normal:
        ShowWindow(handle(), SW_RESTORE);
        break;
    }
}

void Win32Window::activate() {
    // Windows lets the program that the user just answered through the notification area
    // take the foreground.
    if (IsWindowVisible(handle()))
        SetForegroundWindow(handle());
}

void Win32Window::unload() {
    SendMessageW(handle(), WM_CLOSE, 0, 0);
}

void Win32Window::menusChanged() {
    DrawMenuBar(handle());
}

void Win32Window::show() {
    const WindowState state = m_stateAtShow.value_or(WindowState::Normal);
    m_stateAtShow.reset();
    ShowWindow(handle(), state == WindowState::Minimized   ? SW_SHOWMINIMIZED
                         : state == WindowState::Maximized ? SW_SHOWMAXIMIZED
                                                           : SW_SHOW);
    SetForegroundWindow(handle());
    if (state != WindowState::Minimized)
        focusControl(m_tabOrder.first());
    stateMayHaveChanged();
}

void Win32Window::focusControl(HWND control) {
    if (!control)
        return;
    SetFocus(control);
    // A text box reached by the keyboard has its text selected, ready to be typed over.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

void Win32Window::restoreFocus() {
    const HWND control = m_focus && IsWindowVisible(m_focus) ? m_focus : m_tabOrder.first();
    if (control)
        SetFocus(control);
}

void Win32Window::stateMayHaveChanged() {
    const WindowState state = windowState();
    if (state == m_reportedState)
        return;
    m_reportedState = state;
    if (m_listeners.stateChanged)
        m_listeners.stateChanged();
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const auto answer = reflectToControl(message, wParam, lParam))
        return *answer;
    if (const auto answer = m_sight.handle(message, wParam, lParam))
        return *answer;
    if (const auto answer = m_wallClockChanges.handle(message, wParam))
        return *answer;
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0 && m_menus.choose(LOWORD(wParam)))
            return 0;
        break;
    case WM_INITMENUPOPUP:
        m_menus.opening(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_CLOSE:
        // A close is never refused.
        m_unload.run();
        DestroyWindow(handle());
        return 0;
    case WM_ENDSESSION:
        // Windows is ending the session (this program's own power-off among the reasons) and
        // ends the program once this returns, without a close: the settings are written now.
        if (wParam)
            m_unload.run();
        return 0;
    case WM_DESTROY:
        if (m_listeners.closed)
            m_listeners.closed();
        return 0;
    case WM_SIZE:
        stateMayHaveChanged();
        return 0;
    case WM_DPICHANGED: {
        // The controls are laid out anew in their twips at the new density, then the window
        // takes the size Windows proposes, which scales it, frame and menu bar included.
        m_dpi = LOWORD(wParam);
        if (m_listeners.dpiChanged)
            m_listeners.dpiChanged();
        const RECT& r = *reinterpret_cast<const RECT*>(lParam);
        setOuterRect(r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
        return 0;
    }
    case WM_GETMINMAXINFO:
        // Fitted to its picture, the window may be taller than a small or densely scaled
        // screen; it then reaches past the edges rather than cutting the picture off.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {SHRT_MAX, SHRT_MAX};
        return 0;
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is active again, as in a
        // dialog box, rather than the frame.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(handle(), focus))
                m_focus = focus;
        } else if (!HIWORD(wParam)) {
            restoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        restoreFocus();
        return 0;
    case WM_NEXTDLGCTL:
        // The Tab key, and a focused control that is being hidden.
        if (LOWORD(lParam))
            focusControl(reinterpret_cast<HWND>(wParam));
        else
            focusControl(m_tabOrder.next(GetFocus(), wParam != 0));
        return 0;
    default:
        break;
    }
    return NativeWindow::handleMessage(message, wParam, lParam);
}

} // namespace nuvra::win32
