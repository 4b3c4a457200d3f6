#include "stroke_bands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nuvra {

namespace {

// Eight steps a half circle make a round cap smooth at the few pixels a hand is wide.
constexpr int CapSteps = 8;

// Where the corners of a cap lie around its end, as (along the line, across it) for a unit
// radius: from straight across on one side, through the tip, to straight across on the other.
const std::array<Vertex, CapSteps + 1>& capDirections() {
    static const auto directions = [] {
        std::array<Vertex, CapSteps + 1> all;
        for (int k = 0; k <= CapSteps; ++k) {
            const double phi = std::numbers::pi * (0.5 - static_cast<double>(k) / CapSteps);
            all[static_cast<std::size_t>(k)] = {std::cos(phi), std::sin(phi)};
        }
        return all;
    }();
    return directions;
}

// One edge of Sutherland-Hodgman: the part of convex `in` where `inside` holds, with `cross`
// giving where an edge of `in` meets the cutting line.
template <typename Inside, typename Cross>
void clipEdge(const ConvexOutline& in, ConvexOutline& out, Inside inside, Cross cross) {
    out.count = 0;
    if (in.count == 0)
        return;
    Vertex a = in.points[in.count - 1];
    bool aInside = inside(a);
    for (std::size_t i = 0; i < in.count; ++i) {
        const Vertex b = in.points[i];
        const bool bInside = inside(b);
        if (aInside != bInside)
            out.add(cross(a, b));
        if (bInside)
            out.add(b);
        a = b;
        aInside = bInside;
    }
}

Vertex atX(Vertex a, Vertex b, double x) {
    return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
}

Vertex atY(Vertex a, Vertex b, double y) {
    return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
}

double xOn(Vertex from, Vertex to, double y) {
    return atY(from, to, y).x;
}

} // namespace

Box ConvexOutline::bounds() const {
    if (count == 0)
        return {};
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (std::size_t i = 1; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.right = std::max(b.right, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}

ConvexOutline roundCappedStroke(Vertex from, Vertex to, double width) {
    const double r = width / 2;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Along the line and across it; a line of no length is a dot, drawn as a round cap.
    const Vertex d = length > 0 ? Vertex{dx / length, dy / length} : Vertex{1, 0};
    const Vertex n{-d.y, d.x};
    ConvexOutline stroke;
    // Round the far end, then back round the near one.
    for (const Vertex& c : capDirections())
        stroke.add({to.x + r * (c.x * d.x + c.y * n.x), to.y + r * (c.x * d.y + c.y * n.y)});
    for (const Vertex& c : capDirections())
        stroke.add({from.x - r * (c.x * d.x + c.y * n.x), from.y - r * (c.x * d.y + c.y * n.y)});
    return stroke;
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const Box& outer, const Box& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

void clipToBox(ConvexOutline& shape, const Box& box) {
    ConvexOutline other;
    clipEdge(
        shape, other, [&](Vertex p) { return p.x >= box.left; },
        [&](Vertex a, Vertex b) { return atX(a, b, box.left); });
    clipEdge(
        other, shape, [&](Vertex p) { return p.x <= box.right; },
        [&](Vertex a, Vertex b) { return atX(a, b, box.right); });
    clipEdge(
        shape, other, [&](Vertex p) { return p.y >= box.top; },
        [&](Vertex a, Vertex b) { return atY(a, b, box.top); });
    clipEdge(
        other, shape, [&](Vertex p) { return p.y <= box.bottom; },
        [&](Vertex a, Vertex b) { return atY(a, b, box.bottom); });
}

Bands toBands(const ConvexOutline& shape) {
    Bands bands;
    const std::size_t n = shape.count;
    if (n < 3)
        return bands;
    const auto& p = shape.points;
    const auto next = [n](std::size_t i) { return i + 1 == n ? 0 : i + 1; };
    const auto previous = [n](std::size_t i) { return i == 0 ? n - 1 : i - 1; };
    std::size_t top = 0, bottom = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (p[i].y < p[top].y)
            top = i;
        if (p[i].y > p[bottom].y)
            bottom = i;
    }
    // Down both sides from the top corner at once: `a` forwards round the outline, `b`
    // backwards, each on the edge that spans the current height.
    std::size_t a = top, b = top;
    double at = p[top].y;
    while (bands.count < bands.items.size()) {
        while (a != bottom && p[next(a)].y <= at)
            a = next(a);
        while (b != bottom && p[previous(b)].y <= at)
            b = previous(b);
        if (a == bottom || b == bottom)
            break;
        const double below = std::min(p[next(a)].y, p[previous(b)].y);
        const double middle = (at + below) / 2;
        Band band{at, below, p[a], p[next(a)], p[b], p[previous(b)]};
        if (xOn(band.leftFrom, band.leftTo, middle) > xOn(band.rightFrom, band.rightTo, middle)) {
            std::swap(band.leftFrom, band.rightFrom);
            std::swap(band.leftTo, band.rightTo);
        }
        bands.items[bands.count++] = band;
        at = below;
    }
    return bands;
}

} // namespace nuvra
