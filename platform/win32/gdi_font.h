#pragma once

#include "platform/toolkit/control_design.h"

#include <windows.h>

namespace nuvra::win32 {

// A control's font, sized for the screen it is shown on.
class GdiFont {
public:
    GdiFont(const FontDesign& design, UINT dpi);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    HFONT handle() const { return m_font; }

private:
    HFONT m_font;
};

} // namespace nuvra::win32
