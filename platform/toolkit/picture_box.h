#pragma once

#include "core/dial_hands.h"
#include "core/palette.h"

namespace nuvra {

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

    // Offers the box the clock's hands, to be drawn in its current scale and draw width. A box
    // that can keep them turning by itself, outside the window's event loop, may then show
    // handLines() of the system's clock at each second while the window is seen; it tells its
    // toolkit, whose clock timer rests meanwhile, and what drawLine draws waits until it stops.
    // A box that cannot leaves the hands to the clock timer.
    virtual void offerHands(const HandStyles& hands) { (void)hands; }
};

} // namespace nuvra
