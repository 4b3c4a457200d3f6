#pragma once

// Drawing on an X window with the RENDER extension, without a toolkit: what the clock's canvas
// and the hands' own program share.

#include "core/stroke_bands.h"

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace nuvra::x11 {

// The picture formats a window is drawn with: its own, and eight bits of coverage, which is
// what makes the edges smooth.
struct WindowFormats {
    std::uint8_t depth = 0;
    xcb_render_pictformat_t window = 0;
    xcb_render_pictformat_t coverage = 0;
};

// Throws PlatformError when the server does not describe the window or has no such formats.
WindowFormats windowFormats(xcb_connection_t* connection, xcb_window_t window);

// One solid-fill picture per colour, made when first asked for and freed with the set.
class SolidFills {
public:
    explicit SolidFills(xcb_connection_t* connection) : m_connection(connection) {}
    ~SolidFills();
    SolidFills(const SolidFills&) = delete;
    SolidFills& operator=(const SolidFills&) = delete;

    // `argb` as 0xAARRGGBB.
    xcb_render_picture_t of(std::uint32_t argb);

private:
    xcb_connection_t* m_connection;
    std::vector<std::pair<std::uint32_t, xcb_render_picture_t>> m_fills;
};

// A line with round caps, `width` wide, over `target`, inside each of `boxes`. The server
// renders a shape's coverage over the whole of its extent before the clip applies: a long hand
// that only crosses a small repainted box near the middle would cost its whole length each
// second. So each box gets the part of the stroke inside it; cut on whole pixels, the pieces
// meet without a seam. The boxes must not overlap.
void drawStroke(xcb_connection_t* connection, xcb_render_picture_t fill,
                xcb_render_picture_t target, xcb_render_pictformat_t coverage, Vertex from,
                Vertex to, double width, const xcb_rectangle_t* boxes, std::size_t count);

} // namespace nuvra::x11
