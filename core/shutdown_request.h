#pragma once

#include "local_date_time.h"
#include "program_choice.h"
#include "shutdown_action.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// No time, countdown or action's name is longer: a text beyond this is refused before it is read.
inline constexpr std::size_t LongestRequestText = 64;

// What an arming asks for, whatever its road (the box, the command line, another start of the
// program): a time of day or a countdown, and the action when one is named. Read once, here.
struct ShutdownRequest {
    enum class Kind { TimeOfDay, Countdown };
    Kind kind = Kind::TimeOfDay;
    int minutes = 0; // the minute of the day, or the minutes the countdown lasts
    std::optional<ShutdownAction> action;
    // A time of day kept and armed again every day, until disarmed.
    bool daily = false;
    bool operator==(const ShutdownRequest&) const = default;

    // The minute of the day the action comes in, for a request taken at `now`.
    int shutdownMinute(const LocalDateTime& now) const;
};

// The request, or the refusal in Italian that says why there is none.
struct ShutdownRequestReading {
    std::optional<ShutdownRequest> request;
    std::string refusal;
};

// `time` as the box takes it (HH:MM, H:MM, "." for ":", blanks around it, or "+N", "+H:MM");
// `action` a stored action's name, or empty for the one chosen in the menu.
ShutdownRequestReading readShutdownRequest(std::string_view time, std::string_view action = {});

// An arming for the end of a program: the program as the caller named it (its process number or
// its name), and the action when one is named.
struct ProgramRequest {
    ProgramChoice program;
    std::optional<ShutdownAction> action;
};

struct ProgramRequestReading {
    std::optional<ProgramRequest> request;
    std::string refusal;
};

// `program` as readProgramChoice takes it; `action` as for readShutdownRequest.
ProgramRequestReading readProgramRequest(std::string_view program, std::string_view action = {});

// Minutes without key or pointer input: digits only, leading zeros allowed, 1 to 1439 (less
// than a day). Nothing for any other text.
std::optional<int> readIdleMinutes(std::string_view text);

// An arming for the user's idleness: the minutes, and the action when one is named.
struct IdleRequest {
    int minutes = 0;
    std::optional<ShutdownAction> action;
};

struct IdleRequestReading {
    std::optional<IdleRequest> request;
    std::string refusal;
};

IdleRequestReading readIdleRequest(std::string_view minutes, std::string_view action = {});

} // namespace nuvra
