/*
 * Turns a time of day and the hands' styles into three lines from the dial's centre, with the hand
 * geometry giving each end point and the palette each colour.
 */
#include "dial_hands.h"

#include "hand_geometry.h"

namespace nuvra {

std::vector<DialLine> handLines(const LocalDateTime& now, const HandStyles& hands) {
    const HandEnds ends = handEnds(static_cast<short>(now.hour), static_cast<short>(now.minute),
                                   static_cast<short>(now.second),
                                   {hands.hour.length, hands.minute.length, hands.second.length});
    return {{0, 0, ends.minute.x, ends.minute.y, paletteColor(hands.minute.color)},
            {0, 0, ends.hour.x, ends.hour.y, paletteColor(hands.hour.color)},
            {0, 0, ends.second.x, ends.second.y, paletteColor(hands.second.color)}};
}

} // namespace nuvra
