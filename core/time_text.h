#pragma once

#include "local_date_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// A time of day typed by the user, as hours, minutes and seconds.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const TimeOfDay&) const = default;
};

// "HH:MM:SS", 24-hour, two digits each.
std::string timeText(const TimeOfDay& t);
inline std::string timeText(const LocalDateTime& t) {
    return timeText(TimeOfDay{t.hour, t.minute, t.second});
}

// The shutdown time as a minute of the day, 0 to 1439: what the watcher waits for.
inline int minuteOfDay(const LocalDateTime& t) {
    return t.hour * 60 + t.minute;
}
// The one rule of when the switch-off comes: the clock's minute is the watched one.
inline bool armedMinuteHasCome(const LocalDateTime& now, std::optional<int> watchedMinute) {
    return watchedMinute == minuteOfDay(now);
}

// "HH:MM" of a minute of the day, as the clock shows it.
std::string shutdownTimeText(int minuteOfDay);

// Accepts H:MM or HH:MM on a 24-hour clock, with blanks around it and "." allowed in place
// of ":"; returns its minute of the day, or nothing.
std::optional<int> typedShutdownMinute(std::string_view typed);
// The minute only of a text in the clock's own HH:MM form; any other text is never reached.
std::optional<int> clockShutdownMinute(std::string_view text);

// The canonical "HH:MM" of a typed shutdown time, or nothing.
std::optional<std::string> normalisedShutdownTime(std::string_view typed);

// Accepts H:MM:SS or HH:MM:SS, and H:MM or HH:MM (seconds 0), on a 24-hour clock, with blanks
// around it. Anything else gives nothing.
std::optional<TimeOfDay> parseTimeOfDay(std::string_view typed);

} // namespace nuvra
