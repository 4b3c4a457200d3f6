#pragma once

#include "core/hands_setup.h"
#include "core/local_date_time.h"
#include "render_strokes.h"

#include <optional>
#include <vector>

namespace nuvra::x11 {

// A rectangle of pixels by its edges, the right and bottom ones just outside it.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool overlaps(const PixelRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    PixelRect united(const PixelRect& o) const;
};

// Draws the clock's hands on the dial's window, from the background the clock keeps on the
// server: the same lines, in the same pixels, as the clock's own canvas draws.
class HandsPainter {
public:
    HandsPainter(xcb_connection_t* connection, const HandsSetup& setup);
    ~HandsPainter();
    HandsPainter(const HandsPainter&) = delete;
    HandsPainter& operator=(const HandsPainter&) = delete;

    // Takes the hands at `now`; where they changed (box pixels), if they did.
    std::optional<PixelRect> turnTo(const LocalDateTime& now);
    // Puts the background back inside `area` (box pixels) and draws the hands there.
    void paint(const PixelRect& area);

private:
    struct PixelLine {
        Vertex from;
        Vertex to;
        std::uint32_t argb;
        bool operator==(const PixelLine&) const = default;
    };
    PixelLine toPixels(const DialLine& line) const;
    PixelRect areaOf(const PixelLine& line) const;

    xcb_connection_t* m_connection;
    HandsSetup m_setup;
    WindowFormats m_formats;
    xcb_render_picture_t m_window = 0;
    SolidFills m_fills;
    std::vector<PixelLine> m_shown;
};

} // namespace nuvra::x11
