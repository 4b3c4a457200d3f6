#include "x_render_canvas.h"

#include "core/stroke_bands.h"
#include "platform/services/platform_error.h"

#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace nuvra::qt {

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return {reply, &std::free};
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

xcb_connection_t* XRenderCanvas::qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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

XRenderCanvas::XRenderCanvas(xcb_connection_t* connection, std::uint32_t window)
    : m_connection(connection), m_window(window) {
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

Box toBox(const xcb_rectangle_t& r) {
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.x + r.width),
            static_cast<double>(r.y + r.height)};
}

xcb_render_linefix_t toLine(Vertex from, Vertex to) {
    return {{fixed(from.x), fixed(from.y)}, {fixed(to.x), fixed(to.y)}};
}

} // namespace

void XRenderCanvas::drawLine(const QLineF& line, QColor color, double width) {
    const ConvexOutline stroke =
        roundCappedStroke({line.x1(), line.y1()}, {line.x2(), line.y2()}, width);
    const Box extent = stroke.bounds();
    // The server renders a shape's coverage over the whole of its extent before the clip applies:
    // a long hand that only crosses the repainted boxes near the middle would cost its whole
    // length each second. So each box gets the part of the stroke inside it; cut on whole pixels,
    // the pieces meet without a seam.
    const xcb_render_picture_t fill = solidFill(color);
    std::array<xcb_render_trapezoid_t, ConvexOutline::Most> traps;
    for (const xcb_rectangle_t& r : m_clip) {
        const Box box = toBox(r);
        if (!overlap(extent, box))
            continue;
        ConvexOutline piece = stroke;
        if (!contains(box, extent))
            clipToBox(piece, box);
        const Bands bands = toBands(piece);
        if (bands.count == 0)
            continue;
        for (std::size_t i = 0; i < bands.count; ++i) {
            const Band& b = bands.items[i];
            traps[i] = {fixed(b.top), fixed(b.bottom), toLine(b.leftFrom, b.leftTo),
                        toLine(b.rightFrom, b.rightTo)};
        }
        xcb_render_trapezoids(m_connection, XCB_RENDER_PICT_OP_OVER, fill, m_windowPicture,
                              m_alphaFormat, 0, 0, static_cast<std::uint32_t>(bands.count),
                              traps.data());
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
