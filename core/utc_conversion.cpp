#include "utc_conversion.h"

#include <algorithm>

namespace nuvra {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

} // namespace

// After Howard Hinnant's days_from_civil and civil_from_days: years start in March so that the
// leap day falls at the end, and 400-year eras of 146097 days repeat exactly.
std::int64_t daysFromCivil(const CivilDate& date) {
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear =
        (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil({year, month, day}) * SecondsPerDay + hour * 3600 + minute * 60 + second;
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
