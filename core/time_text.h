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

// Accepts H:MM or HH:MM on a 24-hour clock, with blanks around it and "." allowed in place
// of ":"; returns the canonical "HH:MM" that the watcher can match, or nothing.
std::optional<std::string> normalisedShutdownTime(std::string_view typed);

// Accepts H:MM:SS or HH:MM:SS, and H:MM or HH:MM (seconds 0), on a 24-hour clock, with blanks
// around it. Anything else gives nothing.
std::optional<TimeOfDay> parseTimeOfDay(std::string_view typed);

} // namespace nuvra
