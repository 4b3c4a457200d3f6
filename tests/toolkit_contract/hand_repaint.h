#pragma once

// A toolkit's promise about the clock's redraws, for every binding that draws the dial: a
// redraw repaints every pixel of each hand that moved, where it was and where it is, and
// nothing beyond those hands' boxes with the pen. A binding's test hands in its box:
//   void redrawAt(LocalDateTime);             the clock's handler draws the hands for that time
//   void forgetPaints();
//   bool paintedAt(int x, int y);             in the box's pixels
//   std::string paintedBeyond(const std::vector<PixelBox>& allowed);   empty when nothing was
//   PixelPoint origin(); double width(); double height();               the dial's drawing area

#include "core/hand_geometry.h"
#include "core/local_date_time.h"
#include "core/scale_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace nuvra::test {

struct PixelBox {
    int left, top, right, bottom; // right and bottom outside
};

template <typename Box> void expectOnlyTheHandsThatMovedRepainted(Box& box) {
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
    // Where a hand drawn at `t` lies on the box: the centre and the tip, in its pixels.
    const auto handLine = [&box](LocalDateTime t, Hand hand) {
        const HandEnds ends = handEnds(static_cast<short>(t.hour), static_cast<short>(t.minute),
                                       static_cast<short>(t.second), {});
        const UserScale dial{-2, -2, 2, 2};
        const PixelPoint o = box.origin();
        const PixelPoint c = toPixels(dial, 0, 0, box.width(), box.height());
        const PixelPoint e =
            toPixels(dial, (ends.*hand).x, (ends.*hand).y, box.width(), box.height());
        return std::pair{PixelPoint{o.x + c.x, o.y + c.y}, PixelPoint{o.x + e.x, o.y + e.y}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.redrawAt(c.from);
        box.forgetPaints();
        box.redrawAt(c.to);
        std::vector<PixelBox> allowed;
        for (Hand h : c.moved) {
            for (const auto& [from, to] : {handLine(c.from, h), handLine(c.to, h)}) {
                // Every pixel of the old hand and of the new one...
                for (int step = 0; step <= 20; ++step) {
                    const int x =
                        static_cast<int>(std::lround(from.x + (to.x - from.x) * step / 20));
                    const int y =
                        static_cast<int>(std::lround(from.y + (to.y - from.y) * step / 20));
                    EXPECT_TRUE(box.paintedAt(x, y)) << x << "," << y;
                }
                // ...and no more than their boxes with the pen and its antialiased edge.
                allowed.push_back({static_cast<int>(std::floor(std::min(from.x, to.x))) - 5,
                                   static_cast<int>(std::floor(std::min(from.y, to.y))) - 5,
                                   static_cast<int>(std::ceil(std::max(from.x, to.x))) + 6,
                                   static_cast<int>(std::ceil(std::max(from.y, to.y))) + 6});
            }
        }
        const std::string beyond = box.paintedBeyond(allowed);
        EXPECT_TRUE(beyond.empty()) << "repainted beyond the moved hands: " << beyond;
    }
}

} // namespace nuvra::test
