/*
 * Checks the geometry that turns a clock hand into fillable pieces: roundCappedStroke surrounds a
 * segment with an 18-corner convex outline, clipToBox cuts an outline to a rectangle in place, and
 * toBands slices an outline into horizontal bands bounded by a left and a right edge. The helpers
 * compute reference measures on their own (shoelace area, an edge's x at a given y, a point's
 * distance from a segment), so the tests hold for any corner placement that keeps the shape.
 */
#include "core/stroke_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nuvra {
namespace {

// Adds the corners in the order given, so a case sets the winding; the two triangle cases rely on
// this.
ConvexOutline outline(std::vector<Vertex> corners) {
    ConvexOutline o;
    for (const Vertex& v : corners)
        o.add(v);
    return o;
}

// Shoelace formula: the cross products of consecutive corners, wrapping to the first, sum to twice
// the signed area, and abs makes the winding irrelevant. For the square 0..10 the terms are 0,
// 100, 100, 0, so 200 / 2 = 100.
double area(const ConvexOutline& o) {
    double twice = 0;
    for (std::size_t i = 0; i < o.count; ++i) {
        const Vertex a = o.points[i], b = o.points[(i + 1) % o.count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

double xOn(Vertex from, Vertex to, double y) {
    return from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y);
}

// Projects p onto the line through a and b and clamps the parameter to 0..1 so the nearest point
// stays on the segment; a zero-length segment, as in the dot case, gives t = 0 and the distance to
// a.
double distanceToSegment(Vertex p, Vertex a, Vertex b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Each corner must sit exactly half the width from the segment, the dot included; the bounds only
// need come within 0.1, since a round cap's corners need not land on its outermost point.
TEST(RoundCappedStroke, EveryCornerLiesOnTheCapsOrSidesAtHalfTheWidth) {
    struct Case {
        Vertex from, to;
        double width;
    };
    const Case cases[] = {
        {{200, 260}, {200, 90}, 2},  // the second hand at 0 seconds
        {{200, 260}, {340, 210}, 6}, // slanted, wide
        {{200, 260}, {120, 330}, 4}, // towards the lower left
        {{50, 50}, {50, 50}, 4},     // no length: a dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        const ConvexOutline s = roundCappedStroke(c.from, c.to, c.width);
        ASSERT_EQ(s.count, 18u);
        for (std::size_t i = 0; i < s.count; ++i)
            EXPECT_NEAR(distanceToSegment(s.points[i], c.from, c.to), c.width / 2, 1e-9);
        const Box b = s.bounds();
        EXPECT_NEAR(b.left, std::min(c.from.x, c.to.x) - c.width / 2, 0.1);
        EXPECT_NEAR(b.bottom, std::max(c.from.y, c.to.y) + c.width / 2, 0.1);
    }
}

TEST(ClipToBox, KeepsExactlyThePartInside) {
    // A stroke 4 wide along y = 100 from x = 0 to 100, its caps reaching x = -2 and 102.
    const ConvexOutline stroke = roundCappedStroke({0, 100}, {100, 100}, 4);
    struct Case {
        std::string what;
        Box box;
        double area;
    };
    // The stroke covers y 98 to 102. A box over x 40..60 and y 90..110 keeps a 20 by 4 rectangle;
    // one ending at y 100 keeps 20 by 2; one starting at y 110 leaves fewer than three corners,
    // counted as no area.
    const Case cases[] = {
        {"a box across the middle", {40, 90, 60, 110}, 20 * 4},
        {"a box over the upper half", {40, 90, 60, 100}, 20 * 2},
        {"a box round all of it", {-10, 0, 200, 200}, area(stroke)},
        {"a box beside it", {40, 110, 60, 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // clipToBox works in place, so each case clips its own copy of the whole stroke.
        ConvexOutline piece = stroke;
        clipToBox(piece, c.box);
        EXPECT_NEAR(piece.count < 3 ? 0.0 : area(piece), c.area, 1e-9);
        for (std::size_t i = 0; i < piece.count; ++i) {
            EXPECT_GE(piece.points[i].x, c.box.left - 1e-9);
            EXPECT_LE(piece.points[i].x, c.box.right + 1e-9);
            EXPECT_GE(piece.points[i].y, c.box.top - 1e-9);
            EXPECT_LE(piece.points[i].y, c.box.bottom + 1e-9);
        }
    }
}

// Bands must start at the shape's top and end at its bottom exactly, meet without gaps, have
// positive height and non-negative width at both ends, and their areas must sum to the shape's, so
// nothing is covered twice or missed.
TEST(ToBands, CoverTheShapeOnceFromTopToBottom) {
    ConvexOutline slantedCut = roundCappedStroke({200, 260}, {340, 210}, 6);
    clipToBox(slantedCut, {250, 200, 300, 260});
    struct Case {
        std::string what;
        ConvexOutline shape;
    };
    const std::vector<Case> cases = {
        {"an upright hand", roundCappedStroke({200, 260}, {200, 90}, 2)},
        {"a level hand", roundCappedStroke({200, 260}, {360, 260}, 4)},
        {"a slanted hand", roundCappedStroke({200, 260}, {120, 330}, 6)},
        {"a slanted hand cut by a box", slantedCut},
        {"a square: level top and bottom edges", outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
        {"a triangle with a level top, clockwise", outline({{0, 0}, {10, 0}, {3, 8}})},
        {"the same, anticlockwise", outline({{3, 8}, {10, 0}, {0, 0}})},
        {"a diamond", outline({{5, 0}, {10, 5}, {5, 10}, {0, 5}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bands bands = toBands(c.shape);
        ASSERT_GT(bands.count, 0u);
        const Box bounds = c.shape.bounds();
        EXPECT_EQ(bands.items[0].top, bounds.top);
        EXPECT_EQ(bands.items[bands.count - 1].bottom, bounds.bottom);
        double covered = 0;
        for (std::size_t i = 0; i < bands.count; ++i) {
            const Band& b = bands.items[i];
            if (i > 0) {
                EXPECT_EQ(b.top, bands.items[i - 1].bottom) << "band " << i;
            }
            EXPECT_LT(b.top, b.bottom) << "band " << i;
            const auto widthAt = [&](double y) {
                return xOn(b.rightFrom, b.rightTo, y) - xOn(b.leftFrom, b.leftTo, y);
            };
            EXPECT_GE(widthAt(b.top), -1e-9) << "band " << i;
            EXPECT_GE(widthAt(b.bottom), -1e-9) << "band " << i;
            // Each band is a trapezoid: height times the mean of its top and bottom widths; a
            // square band from y 0 to 10, 10 wide throughout, adds 100.
            covered += (b.bottom - b.top) * (widthAt(b.top) + widthAt(b.bottom)) / 2;
        }
        EXPECT_NEAR(covered, area(c.shape), 1e-6);
    }
}

TEST(ToBands, NothingForLessThanATriangle) {
    EXPECT_EQ(toBands(outline({})).count, 0u);
    EXPECT_EQ(toBands(outline({{0, 0}, {5, 5}})).count, 0u);
}

} // namespace
} // namespace nuvra
