#pragma once

#include "core/palette.h"
#include "core/twips.h"

#include <windows.h>

namespace nuvra::win32 {

// The twips rule is one for every binding; these names stay where the Win32 code looks for them.
using nuvra::StandardDpi, nuvra::pixelsToTwips, nuvra::twipsToPixels;

// The dots per inch `window` is shown at; without a window, the system's.
UINT dpiOf(HWND window);

// A length given in pixels at 96 dpi, on a screen of `dpi`.
int scaledPixels(int standardPixels, UINT dpi);

// 0x00BBGGRR as Windows takes it; 0x800000nn is the desktop's current system color nn.
COLORREF toColorRef(Color color);

} // namespace nuvra::win32
