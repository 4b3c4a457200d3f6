#pragma once

#include "local_date_time.h"

#include <optional>
#include <string_view>

namespace nuvra {

// A countdown typed in the shutdown box: "+N" minutes (1 to 1439) or "+H:MM" (H from 0 to 9, so
// that it fits the box's five characters; "." allowed in place of ":"), with blanks around it.
// Returns its minutes, or nothing.
std::optional<int> typedCountdownMinutes(std::string_view typed);

// The minute of the day a countdown of `minutes` started at `now` ends in: the first minute
// boundary at or after now + minutes, so that it never comes sooner than asked; except where that
// is the minute of now itself (1439 minutes from within a minute), then the minute before.
int countdownEndMinute(int minutes, const LocalDateTime& now);

// The minute of the day the box's text arms for: a time of day, or the end of a countdown
// started now; nothing for any other text.
std::optional<int> armedShutdownMinute(std::string_view typed, const LocalDateTime& now);

} // namespace nuvra
