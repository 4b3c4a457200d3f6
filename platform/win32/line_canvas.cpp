/*
 * Keeps two memory bitmaps the size of the canvas: one holds the picture alone, scaled once in the
 * constructor, and the other holds the picture with the current lines. show compares the new batch
 * with the last one, restores the picture only inside the rectangles of lines that changed, and
 * repaints, in drawing order, every line crossing those rectangles. copyTo then moves any area of
 * the finished canvas to a window's device context.
 */
#include "line_canvas.h"

#include "core/line_diff.h"
#include "win32_error.h"

#include <algorithm>

namespace nuvra::win32 {

bool CanvasLine::operator==(const CanvasLine& other) const {
    return from.x == other.from.x && from.y == other.from.y && to.x == other.to.x &&
           to.y == other.to.y && color == other.color && width == other.width;
}

// Both surfaces are made compatible with the screen, so copying them to a window needs no change
// of format; the screen DC is released before any failure is thrown.
LineCanvas::LineCanvas(HBITMAP picture, SIZE size) : m_size(size) {
    const HDC screen = GetDC(nullptr);
    m_picture = makeSurface(screen);
    m_canvas = makeSurface(screen);
    ReleaseDC(nullptr, screen);
    // release accepts a surface that was never made, so both are freed whichever one failed.
    if (!m_picture.dc || !m_canvas.dc) {
        release(m_picture);
        release(m_canvas);
        throw lastFailure("cannot make the picture box's drawing surface");
    }
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    // The picture gets a DC of its own for the copy, and its original object is selected back
    // before that DC is deleted, so the caller's bitmap is left unselected.
    const HDC source = CreateCompatibleDC(m_picture.dc);
    const HGDIOBJ original = SelectObject(source, picture);
    if (size.cx == info.bmWidth && size.cy == info.bmHeight) {
        BitBlt(m_picture.dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    } else {
        // Halftone averages the pixels a scaled-up picture spreads over, instead of doubling
        // some rows and not others.
        SetStretchBltMode(m_picture.dc, HALFTONE);
        // HALFTONE stretching needs the brush origin set after the mode is chosen.
        SetBrushOrgEx(m_picture.dc, 0, 0, nullptr);
        StretchBlt(m_picture.dc, 0, 0, size.cx, size.cy, source, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
    }
    SelectObject(source, original);
    DeleteDC(source);
    // The canvas starts as the picture with no lines, which matches the empty m_shown.
    BitBlt(m_canvas.dc, 0, 0, size.cx, size.cy, m_picture.dc, 0, 0, SRCCOPY);
}

LineCanvas::~LineCanvas() {
    release(m_picture);
    release(m_canvas);
}

LineCanvas::Surface LineCanvas::makeSurface(HDC like) const {
    Surface s;
    s.bitmap = CreateCompatibleBitmap(like, m_size.cx, m_size.cy);
    s.dc = s.bitmap ? CreateCompatibleDC(like) : nullptr;
    if (s.dc)
        s.original = SelectObject(s.dc, s.bitmap);
    return s;
}

void LineCanvas::release(Surface& s) {
    if (s.dc) {
        SelectObject(s.dc, s.original);
        DeleteDC(s.dc);
    }
    if (s.bitmap)
        DeleteObject(s.bitmap);
    s = {};
}

RECT LineCanvas::areaOf(const CanvasLine& line) {
    // The round caps reach half the pen width past the ends; a pixel more for GDI's rounding.
    const int margin = line.width / 2 + 2;
    return {std::min(line.from.x, line.to.x) - margin, std::min(line.from.y, line.to.y) - margin,
            std::max(line.from.x, line.to.x) + margin + 1,
            std::max(line.from.y, line.to.y) + margin + 1};
}

std::vector<RECT> LineCanvas::show(const std::vector<CanvasLine>& lines) {
    std::vector<RECT> changed;
    forEachChangedLine(
        m_shown.size(), lines.size(), [&](std::size_t at) { return lines[at] == m_shown[at]; },
        [&](std::size_t i) {
            // For each index the callback gets, the new line's area and the old line's area are
            // both taken when they exist, so the old line is erased where it was and the new one
            // drawn where it is.
            if (i < lines.size())
                changed.push_back(areaOf(lines[i]));
            if (i < m_shown.size())
                changed.push_back(areaOf(m_shown[i]));
        });
    m_shown = lines;
    if (changed.empty())
        return changed;

    // The clip starts as an empty region and grows into the union of the changed rectangles, so
    // the copy and the repaint below touch nothing outside them.
    const HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : changed) {
        const HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(clip, clip, part, RGN_OR);
        DeleteObject(part);
    }
    SelectClipRgn(m_canvas.dc, clip);
    // The whole picture is copied, but the clip limits it to the changed areas, wiping the lines
    // there.
    BitBlt(m_canvas.dc, 0, 0, m_size.cx, m_size.cy, m_picture.dc, 0, 0, SRCCOPY);
    // Every line through the changed areas, also those that stayed: they lie in them in part.
    for (const CanvasLine& line : m_shown) {
        const RECT area = areaOf(line);
        // A line whose box misses every changed area is skipped, because painting it would be
        // clipped away anyway.
        if (RectInRegion(clip, &area))
            paint(line);
    }
    SelectClipRgn(m_canvas.dc, nullptr);
    DeleteObject(clip);
    return changed;
}

void LineCanvas::paint(const CanvasLine& line) const {
    LOGBRUSH brush{BS_SOLID, line.color, 0};
    // A geometric pen's width is in logical units, and its round caps reach half that width past
    // each end point, which is the reach areaOf's margin allows for.
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                  static_cast<DWORD>(line.width), &brush, 0, nullptr);
    if (!pen)
        throw lastFailure("cannot make the pen of a line");
    const HGDIOBJ original = SelectObject(m_canvas.dc, pen);
    MoveToEx(m_canvas.dc, line.from.x, line.from.y, nullptr);
    LineTo(m_canvas.dc, line.to.x, line.to.y);
    SelectObject(m_canvas.dc, original);
    DeleteObject(pen);
}

void LineCanvas::copyTo(HDC target, const RECT& area) const {
    // The same coordinates are used in the canvas and in the target.
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_canvas.dc,
           area.left, area.top, SRCCOPY);
}

} // namespace nuvra::win32
