#pragma once

#include "core/scale_mapping.h"
#include "line_canvas.h"
#include "native_window.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/picture_box.h"

#include <memory>
#include <string>
#include <vector>

namespace nuvra::win32 {

// A picture box: the picture at its natural size inside a sunken edge, with the lines drawn on
// it kept on a canvas in memory. A caller redraws everything after clearing, so the box waits
// until the caller is done and repaints only the lines that differ from those shown: a clock
// tick repaints the second hand, not all three.
class Win32PictureBox : public PictureBox, private NativeWindow {
public:
    // `picture` is the design's resource path; its file stem, upper-cased, names the bitmap
    // resource ("DIAL").
    Win32PictureBox(const PictureBoxDesign& design, HWND parent, UINT dpi);
    ~Win32PictureBox() override;

    float width() const override;
    float height() const override;
    float left() const override;
    float top() const override;
    void move(float left, float top) override;
    void setScale(float x1, float y1, float x2, float y2) override;
    void setDrawWidth(int pixels) override;
    void clearDrawings() override;
    void drawLine(float x1, float y1, float x2, float y2, Color color) override;

    using NativeWindow::handle;
    // Lays the box out again for a screen of another density, its picture and lines with it.
    void rescale(UINT dpi);

private:
    // A line as drawn: its ends as fractions of the drawing area, its width in pixels at 96 dpi.
    struct DrawnLine {
        PixelPoint from, to;
        Color color;
        int width;
    };

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    RECT outerRect() const; // in the parent's client coordinates
    SIZE makeCanvas();      // returns the picture's own size
    std::vector<CanvasLine> canvasLines() const;
    void scheduleRepaint();
    void repaintChanges();
    void paint();

    std::string m_name;
    std::string m_picture;
    UINT m_dpi;
    std::unique_ptr<LineCanvas> m_canvas;
    UserScale m_scale;
    int m_drawWidth = 1;
    std::vector<DrawnLine> m_lines;
    bool m_repaintScheduled = false;
};

} // namespace nuvra::win32
