#include "dpi_and_colors.h"

#include <cmath>

namespace nuvra::win32 {

namespace {
constexpr double TwipsPerInch = 1440;
} // namespace

UINT dpiOf(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
    return dpi ? dpi : StandardDpi;
}

int twipsToPixels(float twips, UINT dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / TwipsPerInch));
}

float pixelsToTwips(int pixels, UINT dpi) {
    return static_cast<float>(pixels * TwipsPerInch / dpi);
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
