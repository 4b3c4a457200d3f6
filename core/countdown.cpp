#include "countdown.h"

#include "time_text.h"

#include <cstdint>

namespace nuvra {

namespace {

constexpr int MinutesPerDay = 24 * 60;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a text of one to `most` digits and nothing else.
std::optional<int> digitsValue(std::string_view s, std::size_t most) {
    if (s.empty() || s.size() > most)
        return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<int> typedCountdownMinutes(std::string_view typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    const std::size_t last = typed.find_last_not_of(" \t");
    if (first == std::string_view::npos || typed[first] != '+')
        return std::nullopt;
    const std::string_view count = typed.substr(first + 1, last - first);
    std::optional<int> minutes;
    if (count.size() == 4 && (count[1] == ':' || count[1] == '.')) {
        const auto hours = digitsValue(count.substr(0, 1), 1);
        const auto rest = digitsValue(count.substr(2), 2);
        if (hours && rest && *rest < 60)
            minutes = *hours * 60 + *rest;
    } else {
        minutes = digitsValue(count, 4);
    }
    if (!minutes || *minutes < 1 || *minutes >= MinutesPerDay)
        return std::nullopt;
    return minutes;
}

int countdownEndMinute(int minutes, const LocalDateTime& now) {
    constexpr std::int64_t MsPerMinute = 60000;
    const std::int64_t end =
        ((now.hour * 60LL + now.minute + minutes) * 60 + now.second) * 1000 + now.millisecond;
    const int endMinute = static_cast<int>((end + MsPerMinute - 1) / MsPerMinute % MinutesPerDay);
    // 1439 minutes from within a minute end in that same minute of tomorrow, which a minute of
    // the day cannot tell from now: the action would come at once. The minute before is taken,
    // less than a minute short of the count.
    if (endMinute == now.hour * 60 + now.minute)
        return (endMinute + MinutesPerDay - 1) % MinutesPerDay;
    return endMinute;
}

std::optional<int> armedShutdownMinute(std::string_view typed, const LocalDateTime& now) {
    if (const auto minutes = typedCountdownMinutes(typed))
        return countdownEndMinute(*minutes, now);
    return typedShutdownMinute(typed);
}

} // namespace nuvra
