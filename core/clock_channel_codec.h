#pragma once

// How the Windows clock's channel packs what it carries, read and written here so that the same
// code is checked on any system: the state in one integer answer, an arming's two texts in one
// message.

#include "clock_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// Bit 0 set, bit 1 armed, bits 2-4 the action, from bit 8 the minute of the day of the armed time.
std::int64_t encodeClockState(const ClockState& state);
// Nothing for an answer that is not a state.
std::optional<ClockState> decodeClockState(std::int64_t answer);

// The time as typed, a NUL, then the action's stored name (empty for the one chosen in the menu).
std::string armRequestText(const std::string& time, const std::string& action);
struct ArmRequestText {
    std::string time;
    std::string action;
};
// Everything after the first NUL is the action; without one, all of it is the time.
ArmRequestText parseArmRequestText(std::string_view text);

} // namespace nuvra
