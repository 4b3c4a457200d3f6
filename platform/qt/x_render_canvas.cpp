#include "x_render_canvas.h"

#include "platform/platform_error.h"

#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace nuvra::qt {

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Solid fills appeared in version 0.10 of the extension.
bool hasSolidFills(xcb_connection_t* c) {
    const auto version = owned(xcb_render_query_version_reply(
        c, xcb_render_query_version(c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION),
        nullptr));
    return version && (version->major_version > 0 || version->minor_version >= 10);
}

// The background goes to the server as the 32-bit pixels of a QImage::Format_RGB32 image, which
// the server takes as they are only on a true-colour screen of 8 bits a channel that orders
// a pixel's bytes as this machine does.
bool takesRgb32AsIs(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool sameByteOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                               (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth)
            thirtyTwoBits = f.data->bits_per_pixel == 32;
    bool rgb = false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                rgb = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                      v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                      v.data->blue_mask == 0xFF;
    return sameByteOrder && thirtyTwoBits && rgb;
}

xcb_render_fixed_t fixed(double v) {
    // Rounded to the nearest 1/65536 without a call into the maths library: this runs for each
    // point of each hand each second.
    const double scaled = v * 65536;
    return static_cast<xcb_render_fixed_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
}

} // namespace

std::optional<std::string> XRenderCanvas::unavailable() {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb"))
        return "the display is not an X11 one (Qt platform " + platform.toStdString() + ")";
    xcb_connection_t* c = qtConnection();
    if (!c)
        return std::string("Qt gives no connection to the X server");
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!render || !render->present)
        return std::string("the X server has no RENDER extension");
    if (!hasSolidFills(c))
        return std::string("the X server's RENDER extension is older than version 0.10");
    if (!takesRgb32AsIs(c))
        return std::string("the screen is not true colour of 8 bits a channel");
    return std::nullopt;
}

XRenderCanvas::XRenderCanvas(std::uint32_t window)
    : m_connection(qtConnection()), m_window(window) {
    xcb_connection_t* c = m_connection;
    const auto attributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const auto formats =
        owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    if (!attributes || !formats)
        throw PlatformError("the X server did not describe the dial's window");
    xcb_render_pictformat_t windowFormat = 0;
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem;
         xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem;
             xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
                 xcb_render_pictvisual_next(&v))
                if (v.data->visual == attributes->visual) {
                    windowFormat = v.data->format;
                    m_depth = d.data->depth;
                }
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
         xcb_render_pictforminfo_next(&f))
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 8 &&
            f.data->direct.alpha_mask == 0xFF && f.data->direct.red_mask == 0)
            m_alphaFormat = f.data->id;
    if (!windowFormat || !m_alphaFormat)
        throw PlatformError("the X server has no picture format for the dial's window");
    m_windowFormat = windowFormat;
    m_windowPicture = xcb_generate_id(c);
    xcb_render_create_picture(c, m_windowPicture, window, windowFormat, 0, nullptr);
}

XRenderCanvas::~XRenderCanvas() {
    freeBackground();
    for (const auto& [rgb, fill] : m_fills)
        xcb_render_free_picture(m_connection, fill);
    xcb_render_free_picture(m_connection, m_windowPicture);
    xcb_flush(m_connection);
}

void XRenderCanvas::freeBackground() {
    if (!m_backgroundPicture)
        return;
    xcb_render_free_picture(m_connection, m_backgroundPicture);
    xcb_free_pixmap(m_connection, m_backgroundPixmap);
    m_backgroundPicture = m_backgroundPixmap = 0;
}

void XRenderCanvas::setBackground(const QImage& image) {
    xcb_connection_t* c = m_connection;
    freeBackground();
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    m_backgroundSize = pixels.size();
    m_backgroundPixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, m_depth, m_backgroundPixmap, m_window,
                      static_cast<std::uint16_t>(pixels.width()),
                      static_cast<std::uint16_t>(pixels.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, m_backgroundPixmap, 0, nullptr);
    // In bands of rows that each fit in one request.
    const std::size_t line = static_cast<std::size_t>(pixels.bytesPerLine());
    const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 64;
    const int band = std::max(1, static_cast<int>(maxBytes / line));
    for (int y = 0; y < pixels.height(); y += band) {
        const int rows = std::min(band, pixels.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_backgroundPixmap, gc,
                      static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(y), 0, m_depth,
                      static_cast<std::uint32_t>(line * static_cast<std::size_t>(rows)),
                      pixels.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    m_backgroundPicture = xcb_generate_id(c);
    xcb_render_create_picture(c, m_backgroundPicture, m_backgroundPixmap, m_windowFormat, 0,
                              nullptr);
}

void XRenderCanvas::restore(const QRegion& region) {
    std::vector<xcb_rectangle_t>& rects = m_clip;
    rects.clear();
    for (const QRect& r : region)
        rects.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                         static_cast<std::uint16_t>(r.width()),
                         static_cast<std::uint16_t>(r.height())});
    xcb_render_set_picture_clip_rectangles(m_connection, m_windowPicture, 0, 0,
                                           static_cast<std::uint32_t>(rects.size()), rects.data());
    const QRect all = region.boundingRect();
    xcb_render_composite(
        m_connection, XCB_RENDER_PICT_OP_SRC, m_backgroundPicture, XCB_NONE, m_windowPicture,
        static_cast<std::int16_t>(all.x()), static_cast<std::int16_t>(all.y()), 0, 0,
        static_cast<std::int16_t>(all.x()), static_cast<std::int16_t>(all.y()),
        static_cast<std::uint16_t>(all.width()), static_cast<std::uint16_t>(all.height()));
}

namespace {

// The outline of a convex shape, small enough to live on the stack.
struct Outline {
    static constexpr std::size_t Most = 64;
    std::array<QPointF, Most> points;
    std::size_t count = 0;
    void add(QPointF p) {
        if (count < Most)
            points[count++] = p;
    }
};

// The part of convex `in` on the inner side of the line where `coordinate` of a point equals
// `edge` (Sutherland-Hodgman, one edge).
template <typename Inside, typename Cross>
void clipEdge(const Outline& in, Outline& out, Inside inside, Cross cross) {
    out.count = 0;
    for (std::size_t i = 0; i < in.count; ++i) {
        const QPointF a = in.points[i];
        const QPointF b = in.points[(i + 1) % in.count];
        if (inside(a))
            out.add(a);
        if (inside(a) != inside(b))
            out.add(cross(a, b));
    }
}

// The part of convex `shape` inside `r`.
void clipToRect(Outline& shape, const xcb_rectangle_t& r) {
    const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    const auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    Outline other;
    clipEdge(
        shape, other, [&](QPointF p) { return p.x() >= left; },
        [&](QPointF a, QPointF b) { return atX(a, b, left); });
    clipEdge(
        other, shape, [&](QPointF p) { return p.x() <= right; },
        [&](QPointF a, QPointF b) { return atX(a, b, right); });
    clipEdge(
        shape, other, [&](QPointF p) { return p.y() >= top; },
        [&](QPointF a, QPointF b) { return atY(a, b, top); });
    clipEdge(
        other, shape, [&](QPointF p) { return p.y() <= bottom; },
        [&](QPointF a, QPointF b) { return atY(a, b, bottom); });
}

} // namespace

namespace {

// Eight steps a half circle make a round cap smooth at the few pixels a hand is wide.
constexpr int CapSteps = 8;

// Where the points of a cap lie around its end, as (along the line, across it) for a unit
// radius: from straight across on one side, through the tip, to straight across on the other.
// Worked out once rather than for each hand each second.
const std::array<QPointF, CapSteps + 1>& capDirections() {
    static const auto directions = [] {
        std::array<QPointF, CapSteps + 1> all;
        for (int k = 0; k <= CapSteps; ++k) {
            const double phi = std::numbers::pi * (0.5 - static_cast<double>(k) / CapSteps);
            all[static_cast<std::size_t>(k)] = {std::cos(phi), std::sin(phi)};
        }
        return all;
    }();
    return directions;
}

bool disjoint(const QRectF& shape, const xcb_rectangle_t& box) {
    return shape.right() <= box.x || shape.left() >= box.x + box.width || shape.bottom() <= box.y ||
           shape.top() >= box.y + box.height;
}

bool inside(const QRectF& shape, const xcb_rectangle_t& box) {
    return shape.left() >= box.x && shape.right() <= box.x + box.width && shape.top() >= box.y &&
           shape.bottom() <= box.y + box.height;
}

// The bands of convex `shape` between the heights of its corners, each a trapezoid bounded by
// one edge of either side. The server rasterises a shape row by row over each piece it is sent
// in: a fan of triangles from one corner covers the hand's whole length once per triangle,
// the bands cover it once.
std::size_t toTrapezoids(const Outline& shape,
                         std::array<xcb_render_trapezoid_t, Outline::Most>& bands) {
    const std::size_t n = shape.count;
    const auto y = [&](std::size_t i) { return shape.points[i].y(); };
    const auto next = [&](std::size_t i) { return (i + 1) % n; };
    const auto previous = [&](std::size_t i) { return (i + n - 1) % n; };
    std::size_t top = 0, bottom = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (y(i) < y(top))
            top = i;
        if (y(i) > y(bottom))
            bottom = i;
    }
    // Down both sides from the top corner at once: `a` forwards, `b` backwards.
    std::size_t a = top, b = top, count = 0;
    double at = y(top);
    const auto xAt = [&](std::size_t from, std::size_t to, double height) {
        const QPointF p = shape.points[from], q = shape.points[to];
        return p.x() + (q.x() - p.x()) * (height - p.y()) / (q.y() - p.y());
    };
    const auto line = [](QPointF p, QPointF q) {
        return xcb_render_linefix_t{{fixed(p.x()), fixed(p.y())}, {fixed(q.x()), fixed(q.y())}};
    };
    while (count < bands.size()) {
        while (a != bottom && y(next(a)) <= at)
            a = next(a);
        while (b != bottom && y(previous(b)) <= at)
            b = previous(b);
        if (a == bottom || b == bottom)
            break;
        const double below = std::min(y(next(a)), y(previous(b)));
        const double middle = (at + below) / 2;
        xcb_render_linefix_t one = line(shape.points[a], shape.points[next(a)]);
        xcb_render_linefix_t other = line(shape.points[b], shape.points[previous(b)]);
        if (xAt(a, next(a), middle) > xAt(b, previous(b), middle))
            std::swap(one, other);
        bands[count++] = {fixed(at), fixed(below), one, other};
        at = below;
    }
    return count;
}

} // namespace

void XRenderCanvas::drawLine(const QLineF& line, QColor color, double width) {
    // The outline of the stroke: the two round caps joined by the sides, a convex shape.
    const double r = width / 2;
    const double length = line.length();
    const QPointF d = length > 0 ? (line.p2() - line.p1()) / length : QPointF(1, 0);
    const QPointF n(-d.y(), d.x());
    Outline stroke;
    for (const QPointF& c : capDirections()) // round the far end, then back round the near one
        stroke.add(line.p2() + r * (c.x() * d + c.y() * n));
    for (const QPointF& c : capDirections())
        stroke.add(line.p1() - r * (c.x() * d + c.y() * n));
    const QRectF extent = QRectF(line.p1(), line.p2()).normalized().adjusted(-r, -r, r, r);
    // The server renders a shape's coverage over the whole of its extent before the clip applies:
    // a long hand that only crosses the repainted boxes near the middle would cost its whole
    // length each second. So each box gets the part of the stroke inside it; cut on whole pixels,
    // the pieces meet without a seam.
    const xcb_render_picture_t fill = solidFill(color);
    std::array<xcb_render_trapezoid_t, Outline::Most> bands;
    Outline cut;
    for (const xcb_rectangle_t& box : m_clip) {
        if (disjoint(extent, box))
            continue;
        const bool whole = inside(extent, box);
        if (!whole) {
            cut = stroke;
            clipToRect(cut, box);
        }
        const Outline& piece = whole ? stroke : cut;
        if (piece.count < 3)
            continue;
        const std::size_t count = toTrapezoids(piece, bands);
        xcb_render_trapezoids(m_connection, XCB_RENDER_PICT_OP_OVER, fill, m_windowPicture,
                              m_alphaFormat, 0, 0, static_cast<std::uint32_t>(count), bands.data());
    }
}

std::uint32_t XRenderCanvas::solidFill(QColor color) {
    const QRgb rgb = color.rgba();
    for (const auto& [known, fill] : m_fills)
        if (known == rgb)
            return fill;
    const xcb_render_picture_t fill = xcb_generate_id(m_connection);
    const auto channel = [](int v) { return static_cast<std::uint16_t>(v * 257); };
    xcb_render_create_solid_fill(m_connection, fill,
                                 {channel(color.red()), channel(color.green()),
                                  channel(color.blue()), channel(color.alpha())});
    m_fills.emplace_back(rgb, fill);
    return fill;
}

void XRenderCanvas::flush() {
    xcb_flush(m_connection);
}

} // namespace nuvra::qt
