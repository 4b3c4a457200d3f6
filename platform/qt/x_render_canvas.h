#pragma once

#include "platform/x11/render_strokes.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nuvra::qt {

// Drawing on an X window that the X server does: a background kept in a pixmap on the server,
// sent once, and antialiased lines rendered by the RENDER extension. Repainting a part of the
// window then sends a few small requests rather than the part's pixels.
class XRenderCanvas {
public:
    // Why the X server cannot draw for this program (not X11, no RENDER extension, a screen
    // format the background cannot be sent in), or nothing when it can.
    static std::optional<std::string> unavailable();

    // The connection Qt draws its windows through.
    static xcb_connection_t* qtConnection();

    // Draws through `connection`, Qt's or a thread's own.
    XRenderCanvas(xcb_connection_t* connection, std::uint32_t window);
    ~XRenderCanvas();
    XRenderCanvas(const XRenderCanvas&) = delete;
    XRenderCanvas& operator=(const XRenderCanvas&) = delete;

    QSize backgroundSize() const { return m_backgroundSize; }
    // Sends the window's background to the server, in device pixels.
    void setBackground(const QImage& image);
    // Limits the drawing to `region` (device pixels) and restores the background there.
    void restore(const QRegion& region);
    // A line with round caps, `width` device pixels wide, over what is there, inside the region
    // last restored.
    void drawLine(const QLineF& line, QColor color, double width);
    // Sends what was drawn.
    void flush();
    // The background on the server, which another client may draw from by its id; none until
    // set.
    std::uint32_t backgroundPicture() const { return m_backgroundPicture; }

private:
    void freeBackground();

    xcb_connection_t* m_connection;
    std::uint32_t m_window;
    std::uint8_t m_depth = 0;
    std::uint32_t m_windowFormat = 0;
    std::uint32_t m_alphaFormat = 0; // eight bits of coverage: what makes the edges smooth
    std::uint32_t m_windowPicture = 0;
    std::uint32_t m_backgroundPixmap = 0;
    std::uint32_t m_backgroundPicture = 0;
    QSize m_backgroundSize;
    std::vector<xcb_rectangle_t> m_clip; // kept, so that a repaint allocates nothing
    x11::SolidFills m_fills;
};

} // namespace nuvra::qt
