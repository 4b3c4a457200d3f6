#pragma once

#include "core/palette.h"
#include "core/twips.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace nuvra::qt {

// Twips of the device-independent pixel, which is a pixel at 96 dpi: Qt scales it to a dense
// screen itself, so that sizes hold there too.
inline int toPixels(float twips) {
    return twipsToPixels(twips, StandardDpi);
}
inline float toTwips(int pixels) {
    return pixelsToTwips(pixels, StandardDpi);
}

// 0x00BBGGRR, or 0x800000nn for the desktop's current system color nn.
QColor toQColor(Color color, const QPalette& palette);
// The same, with the palette asked of `widget` only for a system color: working out a widget's
// palette is dear enough to show in a clock tick that draws three hands.
QColor toQColor(Color color, const QWidget& widget);

} // namespace nuvra::qt
