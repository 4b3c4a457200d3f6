/*
 * Test helpers turn a second of the day into a LocalDateTime on one fixed day, read "HH:MM:SS"
 * into seconds, and write seconds back as that text; hours wrap past 24.
 */
#pragma once

// Moments of a test day, by the second: 12 December 2026, HH:MM:SS.

#include "core/local_date_time.h"

#include <cstdio>
#include <string>

namespace nuvra::test {

inline LocalDateTime at(int secondOfDay) {
    return {2026, 12, 12, secondOfDay / 3600 % 24, secondOfDay / 60 % 60, secondOfDay % 60, 0};
}

inline int secondOf(const char* hhmmss) {
    int h = 0, m = 0, s = 0;
    // Fields that sscanf does not reach stay 0.
    std::sscanf(hhmmss, "%d:%d:%d", &h, &m, &s);
    return h * 3600 + m * 60 + s;
}

inline std::string clockText(int secondOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600 % 24,
                  secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

} // namespace nuvra::test
