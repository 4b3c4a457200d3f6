#pragma once

// Records what windows are asked to paint, by standing in front of their window procedures.

#include <map>
#include <vector>

#include <windows.h>

namespace nuvra::test {

class PaintRecorder {
public:
    explicit PaintRecorder(std::vector<HWND> windows);
    ~PaintRecorder();
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    int paints() const { return m_paints; }
    // The union of the areas painted, in the client coordinates of the windows.
    HRGN painted() const { return m_painted; }
    bool paintedAt(POINT p) const { return PtInRegion(m_painted, p.x, p.y); }
    void forget();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::map<HWND, WNDPROC> m_original;
    int m_paints = 0;
    HRGN m_painted;
};

} // namespace nuvra::test
