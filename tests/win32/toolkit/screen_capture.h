#pragma once

// What the display shows, read back from the screen.

#include <vector>

#include <windows.h>

namespace nuvra::test {

class ScreenCapture {
public:
    // The part of the screen a window's client area covers.
    explicit ScreenCapture(HWND window);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Client coordinates of the window captured.
    COLORREF at(int x, int y) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels; // 0x00RRGGBB, top row first
};

} // namespace nuvra::test
