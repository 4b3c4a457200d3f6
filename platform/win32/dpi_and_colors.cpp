#include "dpi_and_colors.h"

namespace nuvra::win32 {

UINT dpiOf(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
    return dpi ? dpi : StandardDpi;
}

int scaledPixels(int standardPixels, UINT dpi) {
    return MulDiv(standardPixels, static_cast<int>(dpi), StandardDpi);
}

COLORREF toColorRef(Color color) {
    if (isSystemColor(color))
        return GetSysColor(static_cast<int>(systemColorIndex(color)));
    return color & 0x00FFFFFF;
}

} // namespace nuvra::win32
