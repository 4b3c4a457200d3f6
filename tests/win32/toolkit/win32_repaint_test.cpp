// The clock's redraws repaint only what changed, and what they leave on the screen is what a
// painting of the whole box from scratch shows.

#include "core/hand_geometry.h"
#include "core/scale_mapping.h"
#include "core/time_text.h"
#include "paint_recorder.h"
#include "screen_capture.h"
#include "win32_fixture.h"

#include <cmath>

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

    // Where a hand drawn at time `t` lies on the box, in client pixels: the centre and the tip.
    std::pair<POINT, POINT> handLine(LocalDateTime t, Point HandEnds::*hand) const {
        const HandEnds ends = handEnds(static_cast<short>(t.hour), static_cast<short>(t.minute),
                                       static_cast<short>(t.second), {});
        RECT inner{};
        GetClientRect(box, &inner);
        const UserScale dial{-2, -2, 2, 2};
        const PixelPoint c = toPixels(dial, 0, 0, inner.right, inner.bottom);
        const PixelPoint e =
            toPixels(dial, (ends.*hand).x, (ends.*hand).y, inner.right, inner.bottom);
        return {{std::lround(c.x), std::lround(c.y)}, {std::lround(e.x), std::lround(e.y)}};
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
    using Hand = Point HandEnds::*;
    const Hand second = &HandEnds::second, minute = &HandEnds::minute, hour = &HandEnds::hour;
    struct Case {
        const char* what;
        LocalDateTime from, to;
        std::vector<Hand> moved;
    };
    const Case cases[] = {
        // The minute hand turns a fifth of a pixel in a second: not enough to be repainted.
        {"a second passes", {2026, 12, 12, 9, 15, 45, 0}, {2026, 12, 12, 9, 15, 46, 0}, {second}},
        {"the same time again", {2026, 12, 12, 9, 15, 45, 0}, {2026, 12, 12, 9, 15, 45, 0}, {}},
        {"the clock is set five minutes on",
         {2026, 12, 12, 9, 15, 45, 0},
         {2026, 12, 12, 9, 20, 45, 0},
         {minute, hour}},
        {"the clock is set far on",
         {2026, 12, 12, 9, 15, 45, 0},
         {2026, 12, 12, 15, 40, 10, 0},
         {second, minute, hour}},
    };
    startStill();
    PaintRecorder recorder({box});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        redrawAt(c.from);
        recorder.forget();
        redrawAt(c.to);
        HRGN allowed = CreateRectRgn(0, 0, 0, 0);
        for (Hand h : c.moved) {
            for (const auto& [from, to] : {handLine(c.from, h), handLine(c.to, h)}) {
                // Every pixel of the old hand and of the new one...
                for (int step = 0; step <= 20; ++step) {
                    const POINT p{from.x + (to.x - from.x) * step / 20,
                                  from.y + (to.y - from.y) * step / 20};
                    EXPECT_TRUE(recorder.paintedAt(p)) << p.x << "," << p.y;
                }
                // ...and no more than their boxes with the pen.
                HRGN part = CreateRectRgn(std::min(from.x, to.x) - 5, std::min(from.y, to.y) - 5,
                                          std::max(from.x, to.x) + 6, std::max(from.y, to.y) + 6);
                CombineRgn(allowed, allowed, part, RGN_OR);
                DeleteObject(part);
            }
        }
        HRGN beyond = CreateRectRgn(0, 0, 0, 0);
        const int kind = CombineRgn(beyond, recorder.painted(), allowed, RGN_DIFF);
        RECT r{};
        GetRgnBox(beyond, &r);
        EXPECT_EQ(kind, NULLREGION) << "repainted beyond the moved hands: " << r.left << ","
                                    << r.top << " to " << r.right << "," << r.bottom;
        DeleteObject(beyond);
        DeleteObject(allowed);
    }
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
