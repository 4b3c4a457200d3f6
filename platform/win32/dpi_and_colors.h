#pragma once

// Twips are 1/1440 inch: 15 to a pixel at 96 dots per inch, fewer on a denser screen, so a
// window laid out in twips keeps its size in inches at any scaling the user picks.

#include "core/palette.h"

#include <windows.h>

namespace nuvra::win32 {

inline constexpr UINT StandardDpi = 96;

// The dots per inch `window` is shown at; without a window, the system's.
UINT dpiOf(HWND window);

int twipsToPixels(float twips, UINT dpi);
float pixelsToTwips(int pixels, UINT dpi);
// A length given in pixels at 96 dpi, on a screen of `dpi`.
int scaledPixels(int standardPixels, UINT dpi);

// 0x00BBGGRR as Windows takes it; 0x800000nn is the desktop's current system color nn.
COLORREF toColorRef(Color color);

} // namespace nuvra::win32
