/*
 * Turns typed time text into a minute of the day or a TimeOfDay, and a minute back into the
 * clock's "HH:MM" text. Each parser trims blanks, then reads fields left to right with takeField,
 * which consumes a field and its separator from a shared view. clockShutdownMinute and
 * normalisedShutdownTime both pass the parsed minute through shutdownTimeText, one to compare with
 * the input and one to give the canonical form.
 */
#include "time_text.h"

#include <cstdio>

namespace nuvra {

std::string timeText(const TimeOfDay& t) {
    char buf[16];
    // Taking each field modulo 100 leaves it at most three characters, so the text always fits the
    // 16-byte buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads one field of one or two digits (exactly two when `twoDigits`), followed by the end or
// by a separator accepted in `separators`. Advances `s` past the field and its separator.
std::optional<int> takeField(std::string_view& s, bool twoDigits, std::string_view separators,
                             bool last) {
    std::size_t n = 0;
    // At most two digits are read, so "123:45" fails at the hour: its third digit is not an
    // accepted separator.
    while (n < s.size() && n < 2 && isDigit(s[n]))
        ++n;
    if (n == 0 || (twoDigits && n != 2))
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value * 10 + (s[i] - '0');
    s.remove_prefix(n);
    // The last field must end the text: "7:05x" gives nothing.
    if (last)
        return s.empty() ? std::optional<int>(value) : std::nullopt;
    if (s.empty() || separators.find(s.front()) == std::string_view::npos)
        return std::nullopt;
    s.remove_prefix(1);
    return value;
}

} // namespace

std::optional<int> typedShutdownMinute(std::string_view typed) {
    std::string_view s = trimBlanks(typed);
    const auto hour = takeField(s, false, ":.", false);
    if (!hour)
        return std::nullopt;
    // Minutes need exactly two digits, so "7:5" gives nothing while "7.05" gives 7 * 60 + 5 = 425.
    const auto minute = takeField(s, true, "", true);
    if (!minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

std::optional<int> clockShutdownMinute(std::string_view text) {
    const auto minute = typedShutdownMinute(text);
    // Only text equal to its own canonical form passes: "7:05" parses to 425 but prints as
    // "07:05", so it gives nothing.
    if (!minute || shutdownTimeText(*minute) != text)
        return std::nullopt;
    return minute;
}

std::string shutdownTimeText(int minuteOfDay) {
    // Cutting to five characters drops the seconds, so 425 gives "07:05".
    return timeText(TimeOfDay{minuteOfDay / 60, minuteOfDay % 60, 0}).substr(0, 5);
}

std::optional<std::string> normalisedShutdownTime(std::string_view typed) {
    const auto minute = typedShutdownMinute(typed);
    if (!minute)
        return std::nullopt;
    return shutdownTimeText(*minute);
}

std::optional<TimeOfDay> parseTimeOfDay(std::string_view typed) {
    std::string_view s = trimBlanks(typed);
    const auto hour = takeField(s, false, ":", false);
    if (!hour)
        return std::nullopt;
    TimeOfDay t{*hour, 0, 0};
    // The view now starts after the hour's colon, so a further colon means seconds follow and the
    // minutes are not the last field.
    const bool hasSeconds = s.find(':') != std::string_view::npos;
    const auto minute = takeField(s, true, ":", !hasSeconds);
    if (!minute)
        return std::nullopt;
    t.minute = *minute;
    if (hasSeconds) {
        const auto second = takeField(s, true, "", true);
        if (!second)
            return std::nullopt;
        t.second = *second;
    }
    if (t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

} // namespace nuvra
