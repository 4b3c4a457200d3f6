// The clock's redraws repaint only what changed, and what they leave on the screen is what a
// painting of the whole box from scratch shows.

#include "core/hand_geometry.h"
#include "core/scale_mapping.h"
#include "core/time_text.h"
#include "hand_repaint.h"
#include "paint_recorder.h"
#include "screen_capture.h"
#include "win32_fixture.h"

#include <cmath>
#include <type_traits>

namespace nuvra::test {
namespace {

class Win32Repaint : public Win32WindowTest {
protected:
    void startStill() {
        start();
        clockWindow->clockTimer.setEnabled(false);
        box = control("dial");
    }

    // Posted messages only: the repaint follows the handler in the same round of the loop.
    void redrawAt(LocalDateTime t) {
        time.setWallClock(t);
        clockWindow->drawHands(t); // even when the second is the same
        handlePosted();
    }
    static void handlePosted() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE))
            DispatchMessageW(&message);
    }

    HWND box = nullptr;
};

TEST_F(Win32Repaint, AWatcherTickWithTheSameMinuteRepaintsNothing) {
    startStill();
    clockWindow->onWatcherTick();
    settle();
    PaintRecorder recorder({control("promptBox"), control("shutdownTimeBox"), control("dial")});
    for (int i = 0; i < 50; ++i) {
        clockWindow->onWatcherTick();
        toolkit.processPendingMessages();
    }
    EXPECT_EQ(recorder.paints(), 0);
}

TEST_F(Win32Repaint, ARedrawRepaintsOnlyTheHandsThatMoved) {
    startStill();
    PaintRecorder recorder({box});
    using Self = std::remove_reference_t<decltype(*this)>;
    struct Box {
        Self& test;
        PaintRecorder& recorder;
        void redrawAt(LocalDateTime t) { test.redrawAt(t); }
        void forgetPaints() { recorder.forget(); }
        bool paintedAt(int x, int y) const { return recorder.paintedAt(POINT{x, y}); }
        std::string paintedBeyond(const std::vector<PixelBox>& allowed) const {
            HRGN within = CreateRectRgn(0, 0, 0, 0);
            for (const PixelBox& b : allowed) {
                HRGN part = CreateRectRgn(b.left, b.top, b.right, b.bottom);
                CombineRgn(within, within, part, RGN_OR);
                DeleteObject(part);
            }
            HRGN beyond = CreateRectRgn(0, 0, 0, 0);
            const int kind = CombineRgn(beyond, recorder.painted(), within, RGN_DIFF);
            RECT r{};
            GetRgnBox(beyond, &r);
            DeleteObject(beyond);
            DeleteObject(within);
            if (kind == NULLREGION)
                return {};
            return std::to_string(r.left) + "," + std::to_string(r.top) + " to " +
                   std::to_string(r.right) + "," + std::to_string(r.bottom);
        }
        PixelPoint origin() const { return {0, 0}; }
        double width() const { return clientSize().right; }
        double height() const { return clientSize().bottom; }
        RECT clientSize() const {
            RECT inner{};
            GetClientRect(test.box, &inner);
            return inner;
        }
    } shown{*this, recorder};
    expectOnlyTheHandsThatMovedRepainted(shown);
}

int differingPixels(const ScreenCapture& a, const ScreenCapture& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.at(x, y) != b.at(x, y);
    return differing;
}

// The screen as it settles: Wine hands the drawing to the X server, which may show it a moment
// after the paint returned, so the capture is taken again until two in a row agree.
ScreenCapture settledCapture(HWND window) {
    ScreenCapture last(window);
    for (int i = 0; i < 20; ++i) {
        Sleep(25);
        ScreenCapture next(window);
        if (differingPixels(last, next) == 0)
            return next;
        last = std::move(next);
    }
    return last;
}

TEST_F(Win32Repaint, MovedHandsLeaveNothingBehindOnTheScreen) {
    startStill();
    // The time box sits on the dial: with the focus, its blinking caret would be captured too.
    SetFocus(nullptr);
    const LocalDateTime times[] = {
        {2026, 12, 12, 9, 15, 45, 0}, {2026, 12, 12, 9, 15, 46, 0}, {2026, 12, 12, 9, 16, 31, 0},
        {2026, 12, 12, 9, 29, 59, 0}, {2026, 12, 12, 9, 30, 0, 0},  {2026, 12, 12, 15, 40, 10, 0},
        {2026, 12, 12, 3, 0, 0, 0},
    };
    for (const LocalDateTime& t : times) {
        SCOPED_TRACE(timeText(t));
        redrawAt(t);
        const ScreenCapture shown = settledCapture(box);
        // The same lines painted anew on the bare picture.
        clockWindow->dial.clearDrawings();
        handlePosted();
        redrawAt(t);
        const ScreenCapture fresh = settledCapture(box);
        EXPECT_EQ(differingPixels(shown, fresh), 0);
    }
}

} // namespace
} // namespace nuvra::test
