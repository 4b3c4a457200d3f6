/*
 * Checks three kinds of time text: timeText writes a date-time's clock as HH:MM:SS,
 * normalisedShutdownTime turns a typed hour and minute into HH:MM or refuses it, and
 * parseTimeOfDay reads H:MM or H:MM:SS into a TimeOfDay. The tables pair accepted texts with their
 * results and list refused ones.
 */
#include "core/time_text.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(TimeText, IsEightCharactersWithLeadingZeros) {
    // Milliseconds are dropped, not rounded: 05.999 still shows 05.
    EXPECT_EQ(timeText({2026, 1, 1, 21, 47, 5, 999}), "21:47:05");
    EXPECT_EQ(timeText({2026, 1, 1, 0, 0, 0, 0}), "00:00:00");
    EXPECT_EQ(timeText({2026, 1, 1, 9, 5, 59, 0}), "09:05:59");
}

TEST(TimeText, ShutdownTimeIsNormalisedOrRefused) {
    struct Case {
        const char* typed;
        const char* normalised; // null: refused
    };
    // Accepted: one or two hour digits, a colon or a dot, exactly two minute digits, blanks around
    // trimmed; refused: a sign, seconds, other separators, trailing text, hour 25 or minute 60.
    const Case cases[] = {
        {"22:00", "22:00"}, {"7:30", "07:30"},  {" 7:30 ", "07:30"}, {"07.30", "07:30"},
        {"0:00", "00:00"},  {"23:59", "23:59"}, {"", nullptr},       {"abc", nullptr},
        {"25:00", nullptr}, {"12:60", nullptr}, {"7:3", nullptr},    {"123:00", nullptr},
        {"7:300", nullptr}, {"7-30", nullptr},  {"  ", nullptr},     {"22:00:00", nullptr},
        {":30", nullptr},   {"7:30x", nullptr}, {"+7:30", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto got = normalisedShutdownTime(c.typed);
        if (c.normalised) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.normalised);
        } else {
            EXPECT_FALSE(got.has_value()) << got.value_or("");
        }
    }
}

// Seconds are optional but need two digits like the minutes, and the dot form accepted for
// shutdown times is refused here.
TEST(TimeText, TimeOfDayAcceptsTheDocumentedForms) {
    struct Case {
        const char* typed;
        bool valid;
        TimeOfDay time;
    };
    const Case cases[] = {
        {"23:59:30", true, {23, 59, 30}},
        {"9:05:00", true, {9, 5, 0}},
        {"09:05:00", true, {9, 5, 0}},
        {" 7:30 ", true, {7, 30, 0}},
        {"07:30", true, {7, 30, 0}},
        {"00:00:00", true, {0, 0, 0}},
        {"abc", false, {}},
        {"24:00:00", false, {}},
        {"12:60", false, {}},
        {"   ", false, {}},
        {"", false, {}},
        {"12:30:60", false, {}},
        {"12:3:00", false, {}},
        {"12:30:5", false, {}},
        {"12.30.00", false, {}},
        {"1:2", false, {}},
        {"12:30:00:00", false, {}},
        {"12:30 pm", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto got = parseTimeOfDay(c.typed);
        ASSERT_EQ(got.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*got, c.time);
        }
    }
}

} // namespace
} // namespace nuvra
