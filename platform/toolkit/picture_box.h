#pragma once

#include "core/local_date_time.h"
#include "core/palette.h"

#include <functional>
#include <vector>

namespace nuvra {

// A line in the box's scale, as drawLine takes it.
struct DialLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = 0;
    bool operator==(const DialLine&) const = default;
};

// What a dial shows at a time of day. It may be called on any thread, so it reads nothing but
// what it holds.
using DialFace = std::function<std::vector<DialLine>(const LocalDateTime&)>;

// Shows an image and keeps the lines drawn on it, repainting them whenever it is uncovered.
class PictureBox {
public:
    virtual ~PictureBox() = default;

    virtual float width() const = 0; // outer size, twips
    virtual float height() const = 0;
    virtual float left() const = 0;
    virtual float top() const = 0;
    virtual void move(float left, float top) = 0;
    // Later drawing takes (x1, y1) as the top-left and (x2, y2) as the bottom-right corner of
    // the inner drawing area.
    virtual void setScale(float x1, float y1, float x2, float y2) = 0;
    virtual void setDrawWidth(int pixels) = 0;
    virtual void clearDrawings() = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2, Color color) = 0;

    // Offers the box the dial's face, with the box's current scale and draw width. A box that
    // can keep it turning by itself, off the window's thread, may then show `face` of the
    // toolkit's clock at each second while the window is seen; it tells its toolkit, whose
    // clock timer rests meanwhile, and what drawLine draws waits until it stops. A box that
    // cannot leaves the hands to the clock timer.
    virtual void offerFace(DialFace face) { (void)face; }
};

} // namespace nuvra
