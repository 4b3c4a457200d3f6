#pragma once

#include <vector>

#include <windows.h>

namespace nuvra::win32 {

// A line as painted, in canvas pixels.
struct CanvasLine {
    POINT from{};
    POINT to{};
    COLORREF color = 0;
    int width = 1;
    bool operator==(const CanvasLine& other) const;
};

// A picture with lines painted over it, kept in memory so that the screen can be repainted
// from it whenever the picture is uncovered. The lines change as a batch; only the areas of
// the lines that differ from the last batch are painted again.
class LineCanvas {
public:
    // The picture, stretched to `size` when that differs from its own.
    LineCanvas(HBITMAP picture, SIZE size);
    ~LineCanvas();
    LineCanvas(const LineCanvas&) = delete;
    LineCanvas& operator=(const LineCanvas&) = delete;

    SIZE size() const { return m_size; }
    // Paints `lines`, in drawing order, in place of the last batch; returns the rectangles that
    // changed, none when the batch is the same.
    std::vector<RECT> show(const std::vector<CanvasLine>& lines);
    // Copies `area` of the canvas to the same place of `target`.
    void copyTo(HDC target, const RECT& area) const;

private:
    struct Surface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ original = nullptr;
    };
    Surface makeSurface(HDC like) const;
    static void release(Surface& surface);
    static RECT areaOf(const CanvasLine& line);
    void paint(const CanvasLine& line) const;

    SIZE m_size;
    Surface m_picture; // the picture alone, to restore it under a line that moved
    Surface m_canvas;  // the picture with the lines
    std::vector<CanvasLine> m_shown;
};

} // namespace nuvra::win32
