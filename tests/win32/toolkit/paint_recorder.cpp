/*
 * Counts WM_PAINT messages and unites their update regions for chosen windows, subclassing each
 * with one shared procedure that finds the active recorder through a file-level pointer. The
 * destructor restores the original procedures of windows still alive.
 */
#include "paint_recorder.h"

namespace nuvra::test {

namespace {
PaintRecorder* recording = nullptr; // one at a time: the tests run on one thread
} // namespace

PaintRecorder::PaintRecorder(std::vector<HWND> windows) : m_painted(CreateRectRgn(0, 0, 0, 0)) {
    recording = this;
    for (HWND w : windows)
        m_original[w] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
}

PaintRecorder::~PaintRecorder() {
    for (const auto& [w, original] : m_original)
        if (IsWindow(w))
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    recording = nullptr;
    DeleteObject(m_painted);
}

void PaintRecorder::forget() {
    m_paints = 0;
    SetRectRgn(m_painted, 0, 0, 0, 0);
}

LRESULT CALLBACK PaintRecorder::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PaintRecorder* self = recording;
    if (message == WM_PAINT) {
        ++self->m_paints;
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        // FALSE leaves the background unerased; the region is read before the original procedure
        // handles the paint.
        GetUpdateRgn(window, update, FALSE);
        CombineRgn(self->m_painted, self->m_painted, update, RGN_OR);
        DeleteObject(update);
    }
    return CallWindowProcW(self->m_original.at(window), window, message, wParam, lParam);
}

} // namespace nuvra::test
