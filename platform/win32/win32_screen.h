#pragma once

#include "platform/toolkit/screen.h"

#include <functional>

#include <windows.h>

namespace nuvra::win32 {

// The primary screen's work area: the screen less the taskbar and docked bars, where Windows
// itself centres its windows. A window's Left and Top count from its top-left corner.
RECT workArea();

class Win32Screen : public Screen {
public:
    // `dpi` tells the dots per inch the window's twips are reckoned at.
    explicit Win32Screen(std::function<UINT()> dpi) : m_dpi(std::move(dpi)) {}

    float width() const override;
    float height() const override;

private:
    std::function<UINT()> m_dpi;
};

} // namespace nuvra::win32
