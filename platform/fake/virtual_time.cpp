/*
 * Keeps the wall clock as its millisecond count at elapsed zero, so advancing elapsed time moves
 * it and setting it shifts only that offset.
 */
#include "virtual_time.h"

#include "core/utc_conversion.h"

namespace nuvra::fake {

namespace {

constexpr std::int64_t MsPerDay = 86'400'000;

std::int64_t toMs(const LocalDateTime& t) {
    return civilSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second) * 1000 + t.millisecond;
}

} // namespace

VirtualTime::VirtualTime(const LocalDateTime& start) : m_wallAtZeroMs(toMs(start)) {}

LocalDateTime VirtualTime::wallClock() const {
    const std::int64_t ms = m_wallAtZeroMs + m_elapsedMs;
    std::int64_t days = ms / MsPerDay;
    std::int64_t inDay = ms % MsPerDay;
    // Division truncates toward zero, so before 1970 the remainder is negative: -1 ms gives day -1
    // and 23:59:59.999.
    if (inDay < 0) {
        inDay += MsPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    LocalDateTime t;
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    t.hour = static_cast<int>(inDay / 3'600'000);
    t.minute = static_cast<int>(inDay / 60'000 % 60);
    t.second = static_cast<int>(inDay / 1000 % 60);
    t.millisecond = static_cast<int>(inDay % 1000);
    return t;
}

void VirtualTime::setWallClock(const LocalDateTime& t) {
    // Elapsed time stays as it is; the offset takes up the whole change.
    m_wallAtZeroMs = toMs(t) - m_elapsedMs;
    if (m_wallClockSet)
        m_wallClockSet();
}

} // namespace nuvra::fake
