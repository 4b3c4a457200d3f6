/*
 * Tests handEnds, which places the tips of the hour, minute and second hands for h:m:s on a dial
 * where 12 points to negative y and 3 to positive x. It also tests toPixels, which maps a tip
 * through the dial's user scale onto a pixel area. With the {} lengths, the tips lie 0.6, 1.0 and
 * 1.2 from the centre.
 */
#include "core/hand_geometry.h"
#include "core/scale_mapping.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

struct HandCase {
    const char* name;
    short h, m, s;
    Point hour, minute, second;
};

// Expected tips are written to six decimals, so they must match within half a unit of the sixth.
constexpr double Tolerance = 5e-7;

TEST(HandGeometry, WorkedPositions) {
    // At 9:15:45 the minute hand stands at 15.75 minutes, or 94.5 degrees, giving 0.996917 and
    // 0.078459. The hour hand ignores seconds and stands at 9.25 hours, or 277.5 degrees, giving
    // 0.6 times -0.991445 and -0.130526. 18:30 matches 6:30 because the dial has twelve hours.
    const HandCase cases[] = {
        {"midnight", 0, 0, 0, {0, -0.6f}, {0, -1.0f}, {0, -1.2f}},
        {"noon", 12, 0, 0, {0, -0.6f}, {0, -1.0f}, {0, -1.2f}},
        {"three", 3, 0, 0, {0.6f, 0}, {0, -1.0f}, {0, -1.2f}},
        {"half past six", 6, 30, 0, {-0.155291f, 0.579556f}, {0, 1.0f}, {0, -1.2f}},
        {"half past eighteen", 18, 30, 0, {-0.155291f, 0.579556f}, {0, 1.0f}, {0, -1.2f}},
        {"quarter past nine and 45 s",
         9,
         15,
         45,
         {-0.594867f, -0.078316f},
         {0.996917f, 0.078459f},
         {-1.2f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HandEnds e = handEnds(c.h, c.m, c.s, {});
        EXPECT_NEAR(e.hour.x, c.hour.x, Tolerance);
        EXPECT_NEAR(e.hour.y, c.hour.y, Tolerance);
        EXPECT_NEAR(e.minute.x, c.minute.x, Tolerance);
        EXPECT_NEAR(e.minute.y, c.minute.y, Tolerance);
        EXPECT_NEAR(e.second.x, c.second.x, Tolerance);
        EXPECT_NEAR(e.second.y, c.second.y, Tolerance);
    }
}

TEST(HandGeometry, StraightUpIsWithinTheConstantsRoundingOfZero) {
    // The decimals of the turn constants are not pi exactly, so "straight up" is a hair off.
    const double a = hourAngle(0, 0);
    EXPECT_NE(a, -1.5707963267948966);
    // Angles count from the positive x axis, so straight up is minus a quarter turn.
    EXPECT_DOUBLE_EQ(a, -QuarterTurn);
    const HandEnds e = handEnds(0, 0, 0, {});
    EXPECT_LT(std::abs(e.hour.x), 1e-14);
    EXPECT_LT(std::abs(e.second.x), 1e-14);
}

TEST(HandGeometry, LengthsEnterAsSinglePrecision) {
    // 1.2f is 1.2000000476837158; the second hand at 45 s reaches exactly that far left.
    const HandEnds e = handEnds(0, 0, 45, {});
    EXPECT_EQ(e.second.x, -1.2f);
}

TEST(HandGeometry, SecondHandMovesTheMinuteHandButNotTheHourHand) {
    const HandEnds a = handEnds(4, 20, 0, {});
    const HandEnds b = handEnds(4, 20, 30, {});
    EXPECT_EQ(a.hour.x, b.hour.x);
    EXPECT_EQ(a.hour.y, b.hour.y);
    EXPECT_NE(a.minute.x, b.minute.x);
}

TEST(HandGeometry, TipsLandOnTheDialPixels) {
    const UserScale dial{-2, -2, 2, 2};
    struct PixelCase {
        const char* name;
        short h, m, s;
        int hand; // 0 hour, 1 minute, 2 second
        double px, py;
    };
    // The scale -2..2 spreads over 400 by 522 pixels with y growing downward. For the hour tip at
    // three, x 0.6 gives 2.6/4*400 = 260. For the hour tip at midnight, y -0.6 gives 1.4/4*522 =
    // 182.7.
    const PixelCase cases[] = {
        {"hour at midnight", 0, 0, 0, 0, 200, 182.7},
        {"minute at midnight", 0, 0, 0, 1, 200, 130.5},
        {"second at midnight", 0, 0, 0, 2, 200, 104.4},
        {"hour at three", 3, 0, 0, 0, 260, 261},
        {"second at 45", 7, 7, 45, 2, 80, 261},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HandEnds e = handEnds(c.h, c.m, c.s, {});
        const Point tip = c.hand == 0 ? e.hour : c.hand == 1 ? e.minute : e.second;
        const PixelPoint p = toPixels(dial, tip.x, tip.y, 400, 522);
        EXPECT_NEAR(p.x, c.px, 1e-4);
        EXPECT_NEAR(p.y, c.py, 1e-4);
    }
}

} // namespace
} // namespace nuvra
