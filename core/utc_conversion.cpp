#include "utc_conversion.h"

#include <algorithm>

namespace nuvra {

namespace {

// Days from 1970-01-01 to a civil date, after Howard Hinnant's days_from_civil: years start in
// March so that the leap day falls at the end, and 400-year eras repeat exactly.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr std::int64_t SecondsPerDay = 86400;

} // namespace

std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::int64_t localToUtcSeconds(std::int64_t wallSeconds, const UtcOffsetAt& offsetAt) {
    // No time zone is more than a day away from UTC, so the offsets in force a day either
    // side of the reading are the only ones that can produce it.
    const std::int64_t before = offsetAt(wallSeconds - SecondsPerDay);
    const std::int64_t after = offsetAt(wallSeconds + SecondsPerDay);
    const std::int64_t withBefore = wallSeconds - before;
    const std::int64_t withAfter = wallSeconds - after;
    const bool beforeFits = offsetAt(withBefore) == before;
    const bool afterFits = offsetAt(withAfter) == after;
    if (beforeFits && afterFits)
        return std::min(withBefore, withAfter);
    if (afterFits)
        return withAfter;
    // Either only the earlier offset fits, or the reading falls in a gap and is read with it.
    return withBefore;
}

} // namespace nuvra
