/*
 * Holds the RENDER helpers both drawings share: the window's picture formats, a cache of solid
 * fills, and the stroke drawn as trapezoids. A stroke becomes a convex outline with round caps, is
 * clipped to each box it reaches, split into horizontal bands, and each band becomes a 16.16
 * fixed-point trapezoid; one trapezoids request goes out per box. Fill pictures are server
 * resources freed by the SolidFills destructor.
 */
#include "render_strokes.h"

#include "platform/services/platform_error.h"

#include <array>
#include <cstdlib>
#include <memory>

namespace nuvra::x11 {

namespace {

// XCB replies are allocated with malloc and must be released with free; a null reply stays null,
// so callers can test it.
template <typename Reply> std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_render_fixed_t fixed(double v) {
    // Rounded to the nearest 1/65536 without a call into the maths library: this runs for each
    // point of each hand each second.
    const double scaled = v * 65536;
    // A half is added away from zero and the cast truncates toward zero, so 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<xcb_render_fixed_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
}

Box toBox(const xcb_rectangle_t& r) {
    // Sums are in int, so a width near 65535 does not wrap.
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.x + r.width),
            static_cast<double>(r.y + r.height)};
}

xcb_render_linefix_t toLine(Vertex from, Vertex to) {
    return {{fixed(from.x), fixed(from.y)}, {fixed(to.x), fixed(to.y)}};
}

} // namespace

WindowFormats windowFormats(xcb_connection_t* c, xcb_window_t window) {
    const auto attributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const auto formats =
        owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    // A null reply means the request failed.
    if (!attributes || !formats)
        throw PlatformError("the X server did not describe the dial's window");
    WindowFormats found;
    // Every screen, depth and visual is searched; the last match wins, and its depth is taken from
    // the depth that holds it.
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem;
         xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem;
             xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
                 xcb_render_pictvisual_next(&v))
                if (v.data->visual == attributes->visual) {
                    found.window = v.data->format;
                    found.depth = d.data->depth;
                }
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
         xcb_render_pictforminfo_next(&f))
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 8 &&
            f.data->direct.alpha_mask == 0xFF && f.data->direct.red_mask == 0)
            found.coverage = f.data->id;
    // A zero id means nothing matched.
    if (!found.window || !found.coverage)
        throw PlatformError("the X server has no picture format for the dial's window");
    return found;
}

SolidFills::~SolidFills() {
    for (const auto& [argb, fill] : m_fills)
        xcb_render_free_picture(m_connection, fill);
}

xcb_render_picture_t SolidFills::of(std::uint32_t argb) {
    // A linear search, as each hand asks for its colour on every paint.
    for (const auto& [known, fill] : m_fills)
        if (known == argb)
            return fill;
    const xcb_render_picture_t fill = xcb_generate_id(m_connection);
    const auto channel = [argb](int shift) {
        // Times 257 spreads eight bits over sixteen: 0xFF gives 0xFFFF, 0x80 gives 0x8080.
        return static_cast<std::uint16_t>(((argb >> shift) & 0xFF) * 257);
    };
    xcb_render_create_solid_fill(m_connection, fill,
                                 {channel(16), channel(8), channel(0), channel(24)});
    m_fills.emplace_back(argb, fill);
    return fill;
}

void drawStroke(xcb_connection_t* connection, xcb_render_picture_t fill,
                xcb_render_picture_t target, xcb_render_pictformat_t coverage, Vertex from,
                Vertex to, double width, const xcb_rectangle_t* boxes, std::size_t count) {
    // The outline and its bounds are made once, then tested against each box.
    const ConvexOutline stroke = roundCappedStroke(from, to, width);
    const Box extent = stroke.bounds();
    // Sized for the most bands an outline can give; reused for each box.
    std::array<xcb_render_trapezoid_t, ConvexOutline::Most> traps;
    for (std::size_t r = 0; r < count; ++r) {
        const Box box = toBox(boxes[r]);
        if (!overlap(extent, box))
            continue;
        // A copy per box keeps the stroke whole for the next one; clipping is skipped when the box
        // holds the whole extent.
        ConvexOutline piece = stroke;
        if (!contains(box, extent))
            clipToBox(piece, box);
        const Bands bands = toBands(piece);
        // A piece with no bands after clipping sends nothing.
        if (bands.count == 0)
            continue;
        for (std::size_t i = 0; i < bands.count; ++i) {
            const Band& b = bands.items[i];
            traps[i] = {fixed(b.top), fixed(b.bottom), toLine(b.leftFrom, b.leftTo),
                        toLine(b.rightFrom, b.rightTo)};
        }
        // OVER through the coverage format blends the smooth edges onto what paint put back.
        xcb_render_trapezoids(connection, XCB_RENDER_PICT_OP_OVER, fill, target, coverage, 0, 0,
                              static_cast<std::uint32_t>(bands.count), traps.data());
    }
}

} // namespace nuvra::x11
