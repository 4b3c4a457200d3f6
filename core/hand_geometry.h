#pragma once

namespace nuvra {

// The constants are the decimals the clock has always used, not pi to full precision; the
// hand positions are defined by them.
inline constexpr double FullTurn = 6.28318530717958;
inline constexpr double QuarterTurn = 1.570796326794895;

inline constexpr float HourHandStartLength = 0.6f;
inline constexpr float MinuteHandStartLength = 1.0f;
inline constexpr float SecondHandStartLength = 1.2f;

struct Point {
    float x = 0;
    float y = 0;
};

struct HandLengths {
    float hour = HourHandStartLength;
    float minute = MinuteHandStartLength;
    float second = SecondHandStartLength;
};

struct HandEnds {
    Point hour;
    Point minute;
    Point second;
};

// Angles in radians from +x; y grows downwards, so angles turn clockwise on screen.
double hourAngle(short hour, short minute);
double minuteAngle(short minute, short second);
double secondAngle(short second);

// End points in dial units, computed in double precision and narrowed to float at the end.
HandEnds handEnds(short hour, short minute, short second, const HandLengths& lengths);

} // namespace nuvra
