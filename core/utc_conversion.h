#pragma once

#include <cstdint>
#include <functional>

namespace nuvra {

struct CivilDate {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    bool operator==(const CivilDate&) const = default;
};

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(std::int64_t days);

// Seconds from 1970-01-01 00:00:00 to the given date and time of the proleptic Gregorian
// calendar, counted as if that wall-clock reading were UTC. Month 1..12, day 1..31.
std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second);

// The offset from UTC, in seconds east, that the local time zone applies at a UTC instant
// (given in seconds since 1970). The platform provides it from its time-zone database.
using UtcOffsetAt = std::function<std::int64_t(std::int64_t utcSeconds)>;

// The UTC instant (seconds since 1970) at which the local wall clock reads `wallSeconds`
// (as given by civilSeconds). Around a change of offset a reading can be missing or doubled:
//  - a reading that occurs twice (the hour repeated when clocks go back) gives the earlier
//    instant, the one still on the offset before the change;
//  - a reading that never occurs (the hour skipped when clocks go forward) is read with the
//    offset in force before the change, so it lands after the gap by as much as it fell into
//    it: with a one-hour gap from 02:00 to 03:00, 02:30 gives the instant the clock reads 03:30.
// This is what a clock set by hand would show had nobody moved it across the change, and it
// never refuses a time. Offset changes are assumed to be more than two days apart.
std::int64_t localToUtcSeconds(std::int64_t wallSeconds, const UtcOffsetAt& offsetAt);

} // namespace nuvra
