#include "win32_screen.h"

#include "dpi_and_colors.h"

namespace nuvra::win32 {

RECT workArea() {
    RECT area{};
    // Asking for the work area cannot fail on any Windows that runs the program; should it, the
    // whole screen is the next best place.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

float Win32Screen::width() const {
    const RECT area = workArea();
    return pixelsToTwips(area.right - area.left, m_dpi());
}

float Win32Screen::height() const {
    const RECT area = workArea();
    return pixelsToTwips(area.bottom - area.top, m_dpi());
}

} // namespace nuvra::win32
