#pragma once

// The clock's hands as the dial shows them: each hand's colour and length, and the three lines
// they make at a time of day.

#include "local_date_time.h"
#include "palette.h"

#include <vector>

namespace nuvra {

// How one hand is drawn: its palette colour index and its length in dial units.
struct HandStyle {
    short color = 0;
    float length = 0;
};

struct HandStyles {
    HandStyle hour;
    HandStyle minute;
    HandStyle second;
};

// A line in a picture box's scale, as it is drawn on the dial.
struct DialLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = 0;
    bool operator==(const DialLine&) const = default;
};

// The hands at a time of day, from the centre, in the order they are drawn: minute, hour,
// second, so that the second hand lies over the others.
std::vector<DialLine> handLines(const LocalDateTime& now, const HandStyles& hands);

} // namespace nuvra
