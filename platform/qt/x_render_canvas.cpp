/*
 * Draws into an X window on the server through the RENDER extension. unavailable checks that Qt
 * runs on X, with RENDER 0.10 or later, and a root visual that takes RGB32 pixels unchanged. The
 * constructor wraps the window in a picture. setBackground uploads an image into a server pixmap
 * in bands of rows. restore clips the window picture to a region and copies the background there.
 * drawLine strokes inside that same clip. restore has to come before drawLine, because drawLine
 * reuses the rectangles restore stored. flush sends the buffered requests.
 */
#include "x_render_canvas.h"

#include "platform/services/platform_error.h"
#include "platform/x11/render_strokes.h"

#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace nuvra::qt {

namespace {

// The deleter is a function pointer stored in each pointer; owned supplies free, which matches
// xcb's malloc'd replies.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// Solid fills appeared in version 0.10 of the extension.
bool hasSolidFills(xcb_connection_t* c) {
    // The client states the version it was built for, and the server answers with the version the
    // two share.
    const auto version = owned(xcb_render_query_version_reply(
        c, xcb_render_query_version(c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION),
        nullptr));
    // A major version above 0 is newer than 0.10 whatever its minor version; for example, 0.11
    // passes and 0.9 fails.
    return version && (version->major_version > 0 || version->minor_version >= 10);
}

// The background goes to the server as the 32-bit pixels of a QImage::Format_RGB32 image, which
// the server takes as they are only on a true-colour screen of 8 bits a channel that orders
// a pixel's bytes as this machine does.
bool takesRgb32AsIs(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Compares two booleans, so the check passes when the server and this machine are both
    // little-endian or both big-endian.
    const bool sameByteOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                               (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    bool thirtyTwoBits = false;
    // The pixmap format for the root depth tells how many bits each pixel takes in an image; for
    // example, depth 24 stored in 32 bits passes.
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

} // namespace

xcb_connection_t* XRenderCanvas::qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::optional<std::string> XRenderCanvas::unavailable() {
    const QString platform = QGuiApplication::platformName();
    // Each check returns the first obstacle it meets, going from the platform down to the pixel
    // layout.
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
    : m_connection(connection), m_window(window), m_fills(connection) {
    // The background pixmap and picture reuse the window's depth and format, so a SRC composite
    // from one to the other is a plain copy.
    const x11::WindowFormats formats = x11::windowFormats(connection, window);
    m_depth = formats.depth;
    m_windowFormat = formats.window;
    m_alphaFormat = formats.coverage;
    m_windowPicture = xcb_generate_id(connection);
    xcb_render_create_picture(connection, m_windowPicture, window, m_windowFormat, 0, nullptr);
}

XRenderCanvas::~XRenderCanvas() {
    // Frees the background, then the window picture; the flush delivers the frees even if nothing
    // else is sent on this connection afterwards.
    freeBackground();
    xcb_render_free_picture(m_connection, m_windowPicture);
    xcb_flush(m_connection);
}

void XRenderCanvas::freeBackground() {
    if (!m_backgroundPicture)
        return;
    xcb_render_free_picture(m_connection, m_backgroundPicture);
    xcb_free_pixmap(m_connection, m_backgroundPixmap);
    // Zeroing both ids marks that there is no background, so a second call or the destructor frees
    // nothing twice.
    m_backgroundPicture = m_backgroundPixmap = 0;
}

void XRenderCanvas::setBackground(const QImage& image) {
    xcb_connection_t* c = m_connection;
    freeBackground();
    // RGB32 gives 4 bytes a pixel in the byte layout that takesRgb32AsIs confirmed the server
    // accepts.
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
    // The maximum request length counts 4-byte units, and 64 bytes are kept back for the request's
    // own header. For example, a limit of 262143 units gives 1048508 bytes; a 1920-pixel row takes
    // 7680 bytes, so each band holds 136 rows.
    const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 64;
    // Keeps at least one row per band, even when a single row is over the limit.
    const int band = std::max(1, static_cast<int>(maxBytes / line));
    for (int y = 0; y < pixels.height(); y += band) {
        // The last band takes only the rows left. For example, 1080 rows in bands of 136 end with
        // a band of 1080 − 7·136 = 128 rows.
        const int rows = std::min(band, pixels.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_backgroundPixmap, gc,
                      static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(y), 0, m_depth,
                      static_cast<std::uint32_t>(line * static_cast<std::size_t>(rows)),
                      pixels.constScanLine(y));
    }
    // The GC is only needed for the uploads; the pixmap keeps the pixels.
    xcb_free_gc(c, gc);
    m_backgroundPicture = xcb_generate_id(c);
    xcb_render_create_picture(c, m_backgroundPicture, m_backgroundPixmap, m_windowFormat, 0,
                              nullptr);
}

void XRenderCanvas::restore(const QRegion& region) {
    // The rectangles stay in m_clip after this call, so drawLine clips its strokes to the same
    // region.
    std::vector<xcb_rectangle_t>& rects = m_clip;
    rects.clear();
    for (const QRect& r : region)
        rects.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                         static_cast<std::uint16_t>(r.width()),
                         static_cast<std::uint16_t>(r.height())});
    // Clipping the window picture keeps the composite below, which covers the whole bounding box,
    // inside the region's own rectangles.
    xcb_render_set_picture_clip_rectangles(m_connection, m_windowPicture, 0, 0,
                                           static_cast<std::uint32_t>(rects.size()), rects.data());
    const QRect all = region.boundingRect();
    // Source and destination use the same coordinates, so each pixel in the region takes the
    // background pixel at the same place. Passing no mask copies the background unweighted.
    xcb_render_composite(
        m_connection, XCB_RENDER_PICT_OP_SRC, m_backgroundPicture, XCB_NONE, m_windowPicture,
        static_cast<std::int16_t>(all.x()), static_cast<std::int16_t>(all.y()), 0, 0,
        static_cast<std::int16_t>(all.x()), static_cast<std::int16_t>(all.y()),
        static_cast<std::uint16_t>(all.width()), static_cast<std::uint16_t>(all.height()));
}

void XRenderCanvas::drawLine(const QLineF& line, QColor color, double width) {
    // m_fills.of gives a solid picture for the ARGB colour. The stroke is clipped to the
    // rectangles stored by the last restore.
    x11::drawStroke(m_connection, m_fills.of(color.rgba()), m_windowPicture, m_alphaFormat,
                    {line.x1(), line.y1()}, {line.x2(), line.y2()}, width, m_clip.data(),
                    m_clip.size());
}

void XRenderCanvas::flush() {
    // Until this call, the drawing requests only sit in xcb's output buffer.
    xcb_flush(m_connection);
}

} // namespace nuvra::qt
