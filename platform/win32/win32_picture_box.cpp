#include "win32_picture_box.h"

#include "dpi_and_colors.h"
#include "platform/services/platform_error.h"
#include "reflected_control.h"
#include "wide_text.h"
#include "win32_error.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace nuvra::win32 {

namespace {

constexpr UINT RepaintChanges = WM_APP + 1;

// ":/nuvra/dial.png" names the bitmap resource DIAL: the same picture, kept in the program.
std::wstring resourceNameOf(const std::string& picture) {
    const std::size_t slash = picture.find_last_of("/\\");
    std::string stem = picture.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return toWide(stem);
}

class LoadedBitmap {
public:
    explicit LoadedBitmap(const std::string& picture) {
        const std::wstring name = resourceNameOf(picture);
        if (name.empty())
            throw PlatformError("the picture " + picture + " names no bitmap resource");
        m_bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), name.c_str(),
                                                   IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!m_bitmap)
            throw lastFailure("cannot load the picture " + picture + " (bitmap resource " +
                              toUtf8(name) + ")");
    }
    ~LoadedBitmap() { DeleteObject(m_bitmap); }
    LoadedBitmap(const LoadedBitmap&) = delete;
    LoadedBitmap& operator=(const LoadedBitmap&) = delete;

    HBITMAP handle() const { return m_bitmap; }
    SIZE size() const {
        BITMAP info{};
        GetObjectW(m_bitmap, sizeof info, &info);
        return {info.bmWidth, info.bmHeight};
    }

private:
    HBITMAP m_bitmap = nullptr;
};

// Whole pixels: a hand whose end moves by a fraction of a pixel stays where it is, so the
// minute hand is not repainted every second for a change nobody could see.
POINT onPixelGrid(const PixelPoint& p) {
    return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

} // namespace

Win32PictureBox::Win32PictureBox(const PictureBoxDesign& design, HWND parent, UINT dpi)
    : m_name(design.name), m_picture(design.picture), m_dpi(dpi) {
    Creation c;
    c.windowClass.lpszClassName = L"NuvraPictureBox";
    c.windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The sunken edge is the system's client edge, 2 pixels at 96 dpi.
    c.exStyle = design.borderPixels > 0 ? WS_EX_CLIENTEDGE : 0;
    c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    c.title = toWide(design.name);
    c.rect = {twipsToPixels(design.rect.left, dpi), twipsToPixels(design.rect.top, dpi), 0, 0};
    c.parent = parent;
    create(c, "picture box " + design.name);
    // Drawing is in twips until the first SetScale.
    const SIZE natural = makeCanvas();
    m_scale = {0, 0, pixelsToTwips(natural.cx, StandardDpi),
               pixelsToTwips(natural.cy, StandardDpi)};
}

SIZE Win32PictureBox::makeCanvas() {
    // The picture keeps its size in inches: on a denser screen it is stretched.
    const LoadedBitmap picture(m_picture);
    const SIZE natural = picture.size();
    m_canvas = std::make_unique<LineCanvas>(
        picture.handle(), SIZE{scaledPixels(natural.cx, m_dpi), scaledPixels(natural.cy, m_dpi)});
    // The box takes the size of its picture plus its edge, as thick as the system draws it.
    const SIZE size = m_canvas->size();
    auto resize = [&](int width, int height) {
        if (!SetWindowPos(handle(), nullptr, 0, 0, width, height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
            throw lastFailure("cannot size the picture box " + m_name);
    };
    resize(size.cx, size.cy);
    RECT inner{};
    GetClientRect(handle(), &inner);
    resize(2 * size.cx - inner.right, 2 * size.cy - inner.bottom);
    return natural;
}

void Win32PictureBox::rescale(UINT dpi) {
    const float leftTwips = left(), topTwips = top();
    m_dpi = dpi;
    move(leftTwips, topTwips);
    makeCanvas();
    m_canvas->show(canvasLines());
    InvalidateRect(handle(), nullptr, FALSE);
}

Win32PictureBox::~Win32PictureBox() = default;

RECT Win32PictureBox::outerRect() const {
    RECT r{};
    GetWindowRect(handle(), &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

float Win32PictureBox::width() const {
    const RECT r = outerRect();
    return pixelsToTwips(r.right - r.left, m_dpi);
}
float Win32PictureBox::height() const {
    const RECT r = outerRect();
    return pixelsToTwips(r.bottom - r.top, m_dpi);
}
float Win32PictureBox::left() const {
    return pixelsToTwips(outerRect().left, m_dpi);
}
float Win32PictureBox::top() const {
    return pixelsToTwips(outerRect().top, m_dpi);
}

void Win32PictureBox::move(float left, float top) {
    if (!SetWindowPos(handle(), nullptr, twipsToPixels(left, m_dpi), twipsToPixels(top, m_dpi), 0,
                      0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        throw lastFailure("cannot move the picture box");
}

void Win32PictureBox::setScale(float x1, float y1, float x2, float y2) {
    m_scale = {x1, y1, x2, y2};
}

void Win32PictureBox::setDrawWidth(int pixels) {
    m_drawWidth = pixels;
}

void Win32PictureBox::clearDrawings() {
    m_lines.clear();
    scheduleRepaint();
}

void Win32PictureBox::drawLine(float x1, float y1, float x2, float y2, Color color) {
    m_lines.push_back(
        {toPixels(m_scale, x1, y1, 1, 1), toPixels(m_scale, x2, y2, 1, 1), color, m_drawWidth});
    scheduleRepaint();
}

std::vector<CanvasLine> Win32PictureBox::canvasLines() const {
    const SIZE area = m_canvas->size();
    std::vector<CanvasLine> lines;
    lines.reserve(m_lines.size());
    for (const DrawnLine& l : m_lines)
        lines.push_back({onPixelGrid({l.from.x * area.cx, l.from.y * area.cy}),
                         onPixelGrid({l.to.x * area.cx, l.to.y * area.cy}), toColorRef(l.color),
                         std::max(1, scaledPixels(l.width, m_dpi))});
    return lines;
}

void Win32PictureBox::scheduleRepaint() {
    // Posted from inside the caller's handler, the comparison runs as soon as the caller
    // returns, before the loop could sleep: it costs no wake-up of its own.
    if (m_repaintScheduled)
        return;
    if (!PostMessageW(handle(), RepaintChanges, 0, 0))
        throw lastFailure("cannot schedule the repaint of the picture box");
    m_repaintScheduled = true;
}

void Win32PictureBox::repaintChanges() {
    m_repaintScheduled = false;
    const std::vector<RECT> changed = m_canvas->show(canvasLines());
    if (changed.empty())
        return;
    for (const RECT& r : changed)
        InvalidateRect(handle(), &r, FALSE);
    // Painted now rather than when the queue runs dry: this already runs once the drawing is
    // done.
    UpdateWindow(handle());
}

void Win32PictureBox::paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(handle(), &ps);
    m_canvas->copyTo(dc, ps.rcPaint);
    EndPaint(handle(), &ps);
}

LRESULT Win32PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A text box may live inside the box.
    if (const auto answer = reflectToControl(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the canvas covers the whole client area
    case RepaintChanges:
        repaintChanges();
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(handle());
        return 0;
    default:
        return NativeWindow::handleMessage(message, wParam, lParam);
    }
}

} // namespace nuvra::win32
