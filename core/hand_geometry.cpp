/*
 * Works out each hand's angle from the time and its end point from its length, turning clockwise
 * from the top of the dial.
 */
#include "hand_geometry.h"

#include <cmath>

namespace nuvra {

double hourAngle(short hour, short minute) {
    // At 3:00 this is 3 × FullTurn / 12 − QuarterTurn, about 0, pointing right; hours 12 and up go
    // round once more.
    return (static_cast<double>(minute) / 60 + hour) * FullTurn / 12 - QuarterTurn;
}

double minuteAngle(short minute, short second) {
    return (static_cast<double>(second) / 60 + minute) * FullTurn / 60 - QuarterTurn;
}

double secondAngle(short second) {
    return static_cast<double>(second) * FullTurn / 60 - QuarterTurn;
}

namespace {

Point endPoint(float length, double angle) {
    const double l = length;
    return {static_cast<float>(l * std::cos(angle)), static_cast<float>(l * std::sin(angle))};
}

} // namespace

HandEnds handEnds(short hour, short minute, short second, const HandLengths& lengths) {
    return {endPoint(lengths.hour, hourAngle(hour, minute)),
            endPoint(lengths.minute, minuteAngle(minute, second)),
            endPoint(lengths.second, secondAngle(second))};
}

} // namespace nuvra
