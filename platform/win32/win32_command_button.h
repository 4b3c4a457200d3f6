#pragma once

#include "gdi_font.h"
#include "platform/toolkit/command_button.h"
#include "platform/toolkit/control_design.h"
#include "reflected_control.h"

#include <functional>
#include <memory>

namespace nuvra::win32 {

// An owner-drawn push button whose whole face is painted in its background color, with a raised
// edge and the caption in the desktop's button-text color.
class Win32CommandButton : public CommandButton, public ReflectedControl {
public:
    Win32CommandButton(const CommandButtonDesign& design, HWND parent, UINT dpi,
                       std::function<void()> onClick);
    ~Win32CommandButton() override;

    std::string caption() const override { return m_caption; }
    // As the button's tooltip control holds it.
    std::string toolTip() const override;
    Color backColor() const override { return m_backColor; }
    void setBackColor(Color color) override;
    // Its own flag, not whether it can be seen: that also depends on the window.
    bool visible() const override;
    void setVisible(bool visible) override;

    HWND handle() const { return m_button; }
    // Lays the button out again for a screen of another density.
    void rescale(UINT dpi);

    std::optional<LRESULT> reflected(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint(const DRAWITEMSTRUCT& item) const;
    void addToolTip(HWND parent, const std::string& text);

    TwipsRect m_rect;
    FontDesign m_fontDesign;
    std::unique_ptr<GdiFont> m_font;
    std::string m_caption;
    Color m_backColor;
    std::function<void()> m_onClick;
    HWND m_button = nullptr;
    HWND m_toolTip = nullptr; // the common control that shows it; none without a tooltip
};

} // namespace nuvra::win32
