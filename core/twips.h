#pragma once

// Twips are 1/1440 inch: 15 to a pixel at 96 dots per inch, fewer on a denser screen, so a
// window laid out in twips keeps its size in inches at any scaling the user picks.

#include <cmath>

namespace nuvra {

inline constexpr unsigned StandardDpi = 96;

inline int twipsToPixels(float twips, unsigned dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440));
}
inline float pixelsToTwips(int pixels, unsigned dpi) {
    return static_cast<float>(pixels * 1440.0 / dpi);
}

} // namespace nuvra
