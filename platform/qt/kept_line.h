#pragma once

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QRegion>
#include <cmath>

namespace nuvra::qt {

// A line as a picture box keeps it: in the box's pixels, on the pixel grid.
struct KeptLine {
    QLineF line;
    QColor color;
    int width;
    bool operator==(const KeptLine&) const = default;
};

// Where painting the line can change pixels: antialiasing and the round caps reach about half
// the pen width past the ends, plus a pixel.
inline QRect dirtyRect(const KeptLine& l) {
    const int margin = l.width / 2 + 2;
    return QRectF(l.line.p1(), l.line.p2())
        .normalized()
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

// A region of the box's pixels in the device pixels of a screen scaled by `ratio`.
inline QRegion toDevicePixels(const QRegion& region, qreal ratio) {
    if (ratio == 1)
        return region;
    QRegion device;
    for (const QRect& r : region)
        device += QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    return device;
}

} // namespace nuvra::qt
