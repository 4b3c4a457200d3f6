/*
 * Copies the pixels under a window's client area from the screen into a top-down 32-bit buffer,
 * then answers colour queries from that copy. The constructor does all the work at once. It sizes
 * the buffer from the client rectangle, blits the on-screen part of that area into a DIB section,
 * and copies the bits out before releasing the GDI objects it made. at only unpacks one stored
 * pixel.
 */
#include "screen_capture.h"

#include <algorithm>

namespace nuvra::test {

ScreenCapture::ScreenCapture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    m_width = client.right;
    m_height = client.bottom;
    m_pixels.resize(static_cast<std::size_t>(m_width) * m_height);

    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_width;
    // A negative height makes the DIB top-down, so row 0 of bits is the top client row, matching
    // the order at reads.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Cleared first, so any part of the bitmap that the blit below does not reach reads as black.
    std::fill_n(static_cast<DWORD*>(bits), m_pixels.size(), 0);
    const HGDIOBJ original = SelectObject(memory, bitmap);
    // Only what lies on the screen can be read; the rest stays black.
    const RECT wanted{origin.x, origin.y, origin.x + m_width, origin.y + m_height};
    const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT shown{};
    // If the client area starts at screen x -50 and is 200 wide, shown starts at 0, so the copy
    // lands at bitmap column 50 and columns 0 to 49 stay black.
    IntersectRect(&shown, &wanted, &desktop);
    BitBlt(memory, shown.left - origin.x, shown.top - origin.y, shown.right - shown.left,
           shown.bottom - shown.top, screen, shown.left, shown.top, SRCCOPY);
    // Flushes batched GDI drawing so the blit has reached the bitmap before its bits are read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    m_pixels.assign(pixels, pixels + m_pixels.size());
    SelectObject(memory, original);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

COLORREF ScreenCapture::at(int x, int y) const {
    const DWORD p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    // A 32-bit BI_RGB pixel keeps blue in its low byte, while a COLORREF keeps red there, so the
    // channels are reordered.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

} // namespace nuvra::test
