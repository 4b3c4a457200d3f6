#pragma once

// A hand's stroke in the shapes a display server rasterises cheaply: the outline of a line with
// round caps, cut to a repainted box, then split into horizontal bands. A server rasterises a
// shape row by row over the height of each piece it is sent: sent as a fan of triangles from
// one corner, a hand would cost its whole length once per triangle; sent as bands, once.
// Worked out at every repaint, so nothing here allocates.

#include <array>
#include <cstddef>

namespace nuvra {

// Left without initial values, so that the arrays of them below cost nothing to set up.
struct Vertex {
    double x;
    double y;
    bool operator==(const Vertex&) const = default;
};

// An upright rectangle by its edges: a pixel rectangle's right edge is its left plus its width.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A convex outline, its corners in order around it.
struct ConvexOutline {
    static constexpr std::size_t Most = 64;
    std::array<Vertex, Most> points; // the first `count` are set
    std::size_t count = 0;
    void add(Vertex p) {
        if (count < Most)
            points[count++] = p;
    }
    Box bounds() const;
};

// The outline of a line from `from` to `to`, `width` wide, with a round cap at each end.
ConvexOutline roundCappedStroke(Vertex from, Vertex to, double width);

bool overlap(const Box& a, const Box& b);
bool contains(const Box& outer, const Box& inner);

// Cuts `shape` to the part of it inside `box`; fewer than three corners are left when nothing
// of it is.
void clipToBox(ConvexOutline& shape, const Box& box);

// The part of a convex shape between two heights, bounded on each side by the line through
// two corners of the shape.
struct Band {
    double top;
    double bottom;
    Vertex leftFrom, leftTo;
    Vertex rightFrom, rightTo;
};

struct Bands {
    std::array<Band, ConvexOutline::Most> items; // the first `count` are set
    std::size_t count = 0;
};

// `shape` cut at the heights of its corners: together the bands cover it exactly once.
Bands toBands(const ConvexOutline& shape);

} // namespace nuvra
