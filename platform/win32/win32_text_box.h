#pragma once

#include "gdi_font.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/text_box.h"
#include "reflected_control.h"

#include <functional>
#include <memory>

namespace nuvra::win32 {

// A single-line edit control with the design's colors and font.
class Win32TextBox : public TextBox, public ReflectedControl {
public:
    // Placed in `parent`'s client area, which for a picture box is its inner area.
    Win32TextBox(const TextBoxDesign& design, HWND parent, UINT dpi);
    ~Win32TextBox() override;

    std::string text() const override;
    // EM_LIMITTEXT caps typing only; a text set by the program is cut here.
    void setText(const std::string& text) override;

    HWND handle() const { return m_edit; }
    // Lays the box out again for a screen of another density.
    void rescale(UINT dpi);
    // Called whenever the text changes, typed or set.
    void onChange(std::function<void()> listener) { m_changed = std::move(listener); }

    std::optional<LRESULT> reflected(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TwipsRect m_rect;
    FontDesign m_fontDesign;
    std::unique_ptr<GdiFont> m_font;
    Color m_backColor;
    Color m_foreColor;
    HBRUSH m_ownBrush = nullptr; // for a fixed background color; system ones have their own
    int m_maxLength;
    HWND m_edit = nullptr;
    std::function<void()> m_changed;
};

} // namespace nuvra::win32
