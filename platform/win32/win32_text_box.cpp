/*
 * A single-line edit control with the design's font, colors and length cap. The constructor makes
 * a brush only for a fixed background color, creates the control, and rescale sets font, margins
 * and place for the dpi. The parent hands WM_COMMAND and the color messages back through
 * reflected, which reports changes and answers with the colors.
 */
#include "win32_text_box.h"

#include "core/utf8.h"
#include "dpi_and_colors.h"
#include "wide_text.h"
#include "win32_error.h"

namespace nuvra::win32 {

Win32TextBox::Win32TextBox(const TextBoxDesign& design, HWND parent, UINT dpi)
    : m_rect(design.rect), m_fontDesign(design.font), m_backColor(design.backColor),
      m_foreColor(design.foreColor), m_maxLength(design.maxLength) {
    // A system color uses the system's own brush, fetched when the control asks for it.
    if (!isSystemColor(m_backColor)) {
        m_ownBrush = CreateSolidBrush(toColorRef(m_backColor));
        if (!m_ownBrush)
            throw lastFailure("cannot make the background of the text box " + design.name);
    }
    m_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_LEFT |
                                 ES_AUTOHSCROLL,
                             0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_edit) {
        // The destructor does not run when the constructor throws, so the brush is freed here.
        if (m_ownBrush)
            DeleteObject(m_ownBrush);
        throw lastFailure("cannot create the text box " + design.name);
    }
    attach(m_edit);
    rescale(dpi);
    // A cap of zero or less leaves the control's default limit.
    if (m_maxLength > 0)
        SendMessageW(m_edit, EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
    setText(design.text);
}

void Win32TextBox::rescale(UINT dpi) {
    // The new font is sent before the old one is released, since the control draws with the handle
    // it was last given.
    auto font = std::make_unique<GdiFont>(m_fontDesign, dpi);
    SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font->handle()), TRUE);
    m_font = std::move(font);
    // The boxes are laid out tight around their texts: the margins a large font would bring
    // along would scroll the first digit of "09:15" out of shutdownTimeBox.
    const int margin = scaledPixels(1, dpi);
    SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // The design's rectangle is in twips, turned to pixels at this dpi.
    if (!SetWindowPos(m_edit, nullptr, twipsToPixels(m_rect.left, dpi),
                      twipsToPixels(m_rect.top, dpi), twipsToPixels(m_rect.width, dpi),
                      twipsToPixels(m_rect.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE))
        throw lastFailure("cannot place a text box");
}

Win32TextBox::~Win32TextBox() {
    destroy(m_edit);
    // Deleted after the control is gone, so it is no longer asked for.
    if (m_ownBrush)
        DeleteObject(m_ownBrush);
}

std::string Win32TextBox::text() const {
    const int length = GetWindowTextLengthW(m_edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The terminator needs one more character; the string is cut to what was actually copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(m_edit, text.data(), length + 1)));
    return toUtf8(text);
}

void Win32TextBox::setText(const std::string& text) {
    const std::string kept = keptWithinMaxLength(text, m_maxLength);
    // The watcher writes the same HH:MM fifty times a second; an unchanged text must not cost a
    // repaint of the box, nor of the one that covers it.
    if (kept == this->text())
        return;
    if (!SetWindowTextW(m_edit, toWide(kept).c_str()))
        throw lastFailure("cannot set the text of a text box");
}

std::optional<LRESULT> Win32TextBox::reflected(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_COMMAND:
        // EN_CHANGE follows SetWindowTextW too, so a text set by the program also calls the
        // listener.
        if (HIWORD(wParam) == EN_CHANGE && m_changed)
            m_changed();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, toColorRef(m_foreColor));
        SetBkColor(dc, toColorRef(m_backColor));
        const HBRUSH brush =
            m_ownBrush ? m_ownBrush
                       : GetSysColorBrush(static_cast<int>(systemColorIndex(m_backColor)));
        // A brush from GetSysColorBrush belongs to the system and is never deleted.
        return reinterpret_cast<LRESULT>(brush);
    }
    default:
        return std::nullopt;
    }
}

} // namespace nuvra::win32
