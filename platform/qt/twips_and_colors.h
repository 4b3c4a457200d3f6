#pragma once

#include "core/palette.h"

#include <QColor>
#include <QPalette>
#include <cmath>

namespace nuvra::qt {

// Twips at 15 to the device-independent pixel, so that sizes hold on high-density screens.
inline constexpr float TwipsPerPixel = 15;

inline int toPixels(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}
inline float toTwips(int pixels) {
    return static_cast<float>(pixels) * TwipsPerPixel;
}

// 0x00BBGGRR, or 0x800000nn for the desktop's current system color nn.
QColor toQColor(Color color, const QPalette& palette);

} // namespace nuvra::qt
