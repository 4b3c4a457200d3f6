#pragma once

namespace nuvra {

// A reading of the local wall clock, already broken down, so that hour, minute and
// second of one tick always come from the same instant.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

} // namespace nuvra
