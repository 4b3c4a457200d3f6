#include "core/utc_conversion.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(UtcConversion, CivilSecondsCountFromTheEpoch) {
    EXPECT_EQ(civilSeconds(1970, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(civilSeconds(1969, 12, 31, 23, 59, 59), -1);
    EXPECT_EQ(civilSeconds(2000, 3, 1, 0, 0, 0), 951868800);   // after a 400-year leap day
    EXPECT_EQ(civilSeconds(1900, 3, 1, 0, 0, 0), -2203891200); // 1900 had no 29 February
    EXPECT_EQ(civilSeconds(2026, 3, 29, 1, 0, 0), 1774746000);
}

// A zone that changes offset once, at `change` (UTC seconds).
UtcOffsetAt oneChange(std::int64_t change, std::int64_t before, std::int64_t after) {
    return [=](std::int64_t utc) { return utc < change ? before : after; };
}

TEST(UtcConversion, MissingAndRepeatedReadingsAreResolved) {
    const std::int64_t hour = 3600;
    const std::int64_t day = civilSeconds(2026, 3, 29, 0, 0, 0);
    // Clocks go forward at 01:00 UTC from +1 to +2 (02:00 local becomes 03:00), back from +2
    // to +1 (03:00 becomes 02:00), and, west of UTC, forward from -5 to -4 at 07:00 UTC.
    const auto forward = oneChange(day + 1 * hour, 1 * hour, 2 * hour);
    const auto back = oneChange(day + 1 * hour, 2 * hour, 1 * hour);
    const auto westForward = oneChange(day + 7 * hour, -5 * hour, -4 * hour);
    struct Case {
        const char* name;
        const UtcOffsetAt* zone;
        std::int64_t wall; // local reading, seconds after local midnight of `day`
        std::int64_t utc;  // expected, seconds after UTC midnight of `day`
    };
    const Case cases[] = {
        {"before the jump", &forward, 1 * hour + 1800, 1800},
        {"last second before the gap", &forward, 2 * hour - 1, 1 * hour - 1},
        {"in the gap: moved on by the gap", &forward, 2 * hour + 1800, 1 * hour + 1800},
        {"first second after the gap", &forward, 3 * hour, 1 * hour},
        {"after the jump", &forward, 3 * hour + 1800, 1 * hour + 1800},
        {"before the repeated hour", &back, 1 * hour + 1800, -1800},
        {"repeated hour: the earlier", &back, 2 * hour + 1800, 1800},
        {"repeated hour starts", &back, 2 * hour, 0},
        {"after the repeated hour", &back, 3 * hour + 1800, 2 * hour + 1800},
        {"west, before", &westForward, 1 * hour, 6 * hour},
        {"west, in the gap", &westForward, 2 * hour + 1800, 7 * hour + 1800},
        {"west, after", &westForward, 3 * hour, 7 * hour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localToUtcSeconds(day + c.wall, *c.zone), day + c.utc);
    }
}

} // namespace
} // namespace nuvra
