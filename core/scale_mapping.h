#pragma once

namespace nuvra {

// A user coordinate system laid over a drawing area: (x1, y1) is the top-left corner and
// (x2, y2) the bottom-right one.
struct UserScale {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

struct PixelPoint {
    double x = 0;
    double y = 0;
};

// Where a point in user units lands in a drawing area of `width` x `height` pixels.
inline PixelPoint toPixels(const UserScale& s, float x, float y, int width, int height) {
    return {(static_cast<double>(x) - s.x1) / (static_cast<double>(s.x2) - s.x1) * width,
            (static_cast<double>(y) - s.y1) / (static_cast<double>(s.y2) - s.y1) * height};
}

} // namespace nuvra
