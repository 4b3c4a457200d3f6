/*
 * Turns the clock's hands into lines on whole box pixels, remembers the lines last drawn, and
 * redraws only what moved. turnTo compares the new lines with m_shown and returns the union of the
 * areas of every line that changed, old place and new. paint puts the server-side background back
 * in an area, scaled by the device ratio, and draws each remembered line that reaches it, clipped
 * to the same rectangle. paint draws only m_shown, so new hands appear only after turnTo has taken
 * them. The window picture is made in the constructor and freed in the destructor.
 */
#include "hands_painter.h"

#include "core/line_diff.h"

#include <algorithm>
#include <cmath>

namespace nuvra::x11 {

// An empty rectangle adds nothing, so a default PixelRect can start a union: {} united with
// {10,10,20,20} gives {10,10,20,20}.
PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty())
        return o;
    if (o.empty())
        return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

HandsPainter::HandsPainter(xcb_connection_t* connection, const HandsSetup& setup)
    : m_connection(connection), m_setup(setup), m_formats(windowFormats(connection, setup.window)),
      m_fills(connection) {
    // Every paint clips and draws through this one picture over the dial's window.
    m_window = xcb_generate_id(connection);
    xcb_render_create_picture(connection, m_window, setup.window, m_formats.window, 0, nullptr);
}

HandsPainter::~HandsPainter() {
    xcb_render_free_picture(m_connection, m_window);
}

HandsPainter::PixelLine HandsPainter::toPixels(const DialLine& l) const {
    const HandsSetup& s = m_setup;
    const PixelPoint a = nuvra::toPixels(s.scale, l.x1, l.y1, s.innerWidth, s.innerHeight);
    const PixelPoint b = nuvra::toPixels(s.scale, l.x2, l.y2, s.innerWidth, s.innerHeight);
    // Whole pixels, as the clock's canvas keeps its lines.
    const std::uint32_t r = l.color & 0xFF, g = (l.color >> 8) & 0xFF, bl = (l.color >> 16) & 0xFF;
    return {{std::round(s.innerLeft + a.x), std::round(s.innerTop + a.y)},
            {std::round(s.innerLeft + b.x), std::round(s.innerTop + b.y)},
            0xFF000000u | r << 16 | g << 8 | bl};
}

PixelRect HandsPainter::areaOf(const PixelLine& l) const {
    // Antialiasing and the round caps reach about half the pen width past the ends, plus a pixel.
    const int margin = m_setup.drawWidth / 2 + 2;
    return {static_cast<int>(std::min(l.from.x, l.to.x)) - margin,
            static_cast<int>(std::min(l.from.y, l.to.y)) - margin,
            static_cast<int>(std::max(l.from.x, l.to.x)) + margin,
            static_cast<int>(std::max(l.from.y, l.to.y)) + margin};
}

std::optional<PixelRect> HandsPainter::turnTo(const LocalDateTime& now) {
    std::vector<PixelLine> lines;
    for (const DialLine& l : handLines(now, m_setup.hands))
        lines.push_back(toPixels(l));
    // Starts empty, so when no line differs turnTo returns nothing and nothing is painted.
    PixelRect changed;
    forEachChangedLine(
        m_shown.size(), lines.size(), [&](std::size_t i) { return m_shown[i] == lines[i]; },
        [&](std::size_t i) {
            // The index can be past the end of either list when the number of lines changes, so
            // each side is added only where it exists.
            if (i < m_shown.size())
                changed = changed.united(areaOf(m_shown[i]));
            if (i < lines.size())
                changed = changed.united(areaOf(lines[i]));
        });
    // Kept even when nothing changed, since paint draws from m_shown.
    m_shown = std::move(lines);
    if (changed.empty())
        return std::nullopt;
    return changed;
}

void HandsPainter::paint(const PixelRect& area) {
    const double ratio = m_setup.ratio;
    // Floor of the near edges and ceiling of the far ones cover every device pixel the area
    // touches: {3,3,7,7} at ratio 1.5 gives x 4 and width ceil(10.5) - 4 = 7.
    const int left = static_cast<int>(std::floor(area.left * ratio));
    const int top = static_cast<int>(std::floor(area.top * ratio));
    const xcb_rectangle_t device{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                 static_cast<std::uint16_t>(std::ceil(area.right * ratio) - left),
                                 static_cast<std::uint16_t>(std::ceil(area.bottom * ratio) - top)};
    // The clip is set first so that the SRC copy, which replaces the old hands with background,
    // and every stroke stay inside this rectangle.
    xcb_render_set_picture_clip_rectangles(m_connection, m_window, 0, 0, 1, &device);
    xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_SRC, m_setup.background, XCB_NONE,
                         m_window, device.x, device.y, 0, 0, device.x, device.y, device.width,
                         device.height);
    // Lines whose area misses the rectangle are skipped; the rest are cut by drawStroke to the
    // same device rectangle.
    for (const PixelLine& l : m_shown)
        if (areaOf(l).overlaps(area))
            drawStroke(m_connection, m_fills.of(l.argb), m_window, m_formats.coverage,
                       {l.from.x * ratio, l.from.y * ratio}, {l.to.x * ratio, l.to.y * ratio},
                       m_setup.drawWidth * ratio, &device, 1);
}

} // namespace nuvra::x11
