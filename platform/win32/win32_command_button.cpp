/*
 * Creates an owner-drawn BUTTON child and, when the design has a tooltip, a tooltip control over
 * it, then leaves it to rescale to create the font and set the pixel rectangle from the twips
 * design. WM_COMMAND and WM_DRAWITEM, which Windows sends to the parent, reach reflected, which
 * calls the click callback or paints the face. setBackColor and rescale only invalidate, so the
 * new look appears at the next WM_DRAWITEM. The font is rebuilt on every rescale and selected into
 * the device context only while the caption is drawn.
 */
#include "win32_command_button.h"

#include "dpi_and_colors.h"
#include "platform/services/platform_error.h"
#include "wide_text.h"
#include "win32_error.h"

#include <commctrl.h>

#include <cwchar>

namespace nuvra::win32 {

Win32CommandButton::Win32CommandButton(const CommandButtonDesign& design, HWND parent, UINT dpi,
                                       std::function<void()> onClick)
    : m_rect(design.rect), m_fontDesign(design.font), m_caption(design.caption),
      m_backColor(design.backColor), m_onClick(std::move(onClick)) {
    // Created at zero size: rescale, at the end of the constructor, sets its pixel rectangle and
    // creates the font that paint needs.
    m_button = CreateWindowExW(0, L"BUTTON", toWide(design.caption).c_str(),
                               WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW |
                                   (design.visible ? WS_VISIBLE : 0),
                               0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_button)
        throw lastFailure("cannot create the button " + design.name);
    attach(m_button);
    if (!design.toolTip.empty())
        addToolTip(parent, design.toolTip);
    rescale(dpi);
}

void Win32CommandButton::addToolTip(HWND parent, const std::string& text) {
    // A popup owned by the parent; TTS_NOPREFIX keeps an "&" in the text as it is.
    m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!m_toolTip)
        throw lastFailure("cannot create the tooltip of a button");
    std::wstring wide = toWide(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The button is the tool: the control watches the pointer over it by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(m_button);
    // TTM_ADDTOOLW copies the text, so the local string may go once this method returns.
    tool.lpszText = wide.data();
    if (!SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        throw PlatformError("cannot give a button its tooltip");
}

std::string Win32CommandButton::toolTip() const {
    if (!m_toolTip)
        return {};
    // Read back into a 1024-character buffer whose size goes in wParam, then cut at the terminator
    // the control wrote.
    std::wstring text(1024, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(m_button);
    tool.uId = reinterpret_cast<UINT_PTR>(m_button);
    tool.lpszText = text.data();
    SendMessageW(m_toolTip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(wcslen(text.c_str()));
    return toUtf8(text);
}

void Win32CommandButton::rescale(UINT dpi) {
    // Rebuilt before the move, so a repaint caused by SetWindowPos already uses the font for the
    // new dpi.
    m_font = std::make_unique<GdiFont>(m_fontDesign, dpi);
    // The design rectangle stays in twips and is converted afresh for each dpi, so repeated
    // rescales never add up rounding.
    if (!SetWindowPos(m_button, nullptr, twipsToPixels(m_rect.left, dpi),
                      twipsToPixels(m_rect.top, dpi), twipsToPixels(m_rect.width, dpi),
                      twipsToPixels(m_rect.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE))
        throw lastFailure("cannot place a button");
    // No erase is needed: paint fills the whole face.
    InvalidateRect(m_button, nullptr, FALSE);
}

Win32CommandButton::~Win32CommandButton() {
    if (m_toolTip)
        DestroyWindow(m_toolTip);
    destroy(m_button);
}

void Win32CommandButton::setBackColor(Color color) {
    if (color == m_backColor)
        return;
    m_backColor = color;
    InvalidateRect(m_button, nullptr, FALSE);
}

bool Win32CommandButton::visible() const {
    return (GetWindowLongW(m_button, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32CommandButton::setVisible(bool visible) {
    // The keys must not go on to a button nobody sees: the window moves the focus along.
    if (!visible && GetFocus() == m_button)
        SendMessageW(GetAncestor(m_button, GA_ROOT), WM_NEXTDLGCTL, 0, FALSE);
    // A hidden window is neither painted nor hit by the mouse.
    ShowWindow(m_button, visible ? SW_SHOWNA : SW_HIDE);
}

std::optional<LRESULT> Win32CommandButton::reflected(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Every notification from the button is consumed with 0, clicks or not.
    case WM_COMMAND:
        // An owner-drawn button reports the second click of a quick pair as a double click; it is
        // a click all the same, as on a plain push button.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)
            m_onClick();
        return 0;
    case WM_DRAWITEM:
        // lParam of WM_DRAWITEM points to the drawing data; TRUE tells Windows the item was drawn.
        paint(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return std::nullopt;
    }
}

void Win32CommandButton::paint(const DRAWITEMSTRUCT& item) const {
    const HDC dc = item.hDC;
    RECT face = item.rcItem;
    // A fresh brush for each paint, deleted as soon as the face is filled.
    const HBRUSH back = CreateSolidBrush(toColorRef(m_backColor));
    FillRect(dc, &face, back);
    DeleteObject(back);
    const bool down = (item.itemState & ODS_SELECTED) != 0;
    // ODS_SELECTED while the button is held down: the edge sinks and the caption moves one pixel
    // right and down, as on a pressed button.
    DrawEdge(dc, &face, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    RECT text = item.rcItem;
    if (down)
        OffsetRect(&text, 1, 1);
    // The original font goes back into the device context once the caption is drawn.
    const HGDIOBJ originalFont = SelectObject(dc, m_font->handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::wstring caption = toWide(m_caption);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, originalFont);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        // The focus rectangle sits 4 pixels inside the face.
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

} // namespace nuvra::win32
