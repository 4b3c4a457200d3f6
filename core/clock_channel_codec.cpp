/*
 * Packs a ClockState into one 64-bit integer and back. Bit 0 marks a state, bit 1 armed, bits 2 to
 * 4 the action's index in AllActions, bit 5 daily and bit 6 idle. Bits 8 to 18 hold a minute,
 * either the shutdown time or the idle minutes, and bits from 20 up hold the awaited process id.
 * An arm request travels as text instead: time and action joined by a NUL.
 */
#include "clock_channel_codec.h"

#include "time_text.h"

#include <iterator>

namespace nuvra {

namespace {
constexpr std::int64_t StateBit = 1;
constexpr std::int64_t ArmedBit = 2;
constexpr int ActionShift = 2;
constexpr std::int64_t ActionMask = 7;
constexpr std::int64_t DailyBit = 32;
// Armed for minutes without input, which the minute's place then holds.
constexpr std::int64_t IdleBit = 64;
constexpr int MinuteShift = 8;
constexpr std::int64_t MinuteMask = 0x7FF;
// The process whose end is awaited, where the minute would be.
constexpr int PidShift = 20;
} // namespace

std::int64_t encodeClockState(const ClockState& state) {
    std::int64_t answer = StateBit | (state.armed ? ArmedBit : 0) | (state.daily ? DailyBit : 0) |
                          (static_cast<std::int64_t>(state.action) << ActionShift);
    // Only an armed state carries a minute, and one that typedShutdownMinute cannot give leaves
    // those bits zero; for example armed, action index 0 and minute 450 encode as 1 | 2 | 450 << 8
    // = 115203.
    if (const auto minute = typedShutdownMinute(state.shutdownTime); state.armed && minute)
        answer |= static_cast<std::int64_t>(*minute) << MinuteShift;
    // Idle minutes are stored only from 1 to 1439, the range a minute of the day fits, and IdleBit
    // marks them.
    if (state.armed && state.idleMinutes > 0 && state.idleMinutes < 24 * 60)
        answer |= IdleBit | (static_cast<std::int64_t>(state.idleMinutes) << MinuteShift);
    // For example pid 4242 adds 4242 << 20 = 4448059392.
    if (state.armed && state.programPid > 0)
        answer |= static_cast<std::int64_t>(state.programPid) << PidShift;
    return answer;
}

std::optional<ClockState> decodeClockState(std::int64_t answer) {
    const std::int64_t action = (answer >> ActionShift) & ActionMask;
    const std::int64_t minute = (answer >> MinuteShift) & MinuteMask;
    // The pid takes every bit from 20 up, so a negative answer yields a negative pid, which is
    // refused below.
    const std::int64_t pid = answer >> PidShift;
    // No state bit, an action index past AllActions, a minute past 1439 or a pid beyond 0x7FFFFFFF
    // make the number no state.
    if (!(answer & StateBit) || action >= static_cast<std::int64_t>(std::size(AllActions)) ||
        minute >= 24 * 60 || pid < 0 || pid > 0x7FFFFFFF)
        return std::nullopt;
    ClockState state;
    state.armed = (answer & ArmedBit) != 0;
    state.action = AllActions[action];
    state.daily = (answer & DailyBit) != 0;
    // What is awaited means something only while armed: a time, a program or the minutes.
    if (!state.armed)
        return state;
    // A nonzero pid without IdleBit means the minute bits are not read as a time.
    state.programPid = static_cast<int>(pid);
    if (answer & IdleBit) {
        if (minute == 0)
            return std::nullopt; // no minutes of inactivity are none
        state.idleMinutes = static_cast<int>(minute);
    } else if (!state.programPid)
        state.shutdownTime = shutdownTimeText(static_cast<int>(minute));
    return state;
}

// The NUL lets either part hold any other character; the parser splits at the first NUL.
std::string armRequestText(const std::string& time, const std::string& action) {
    std::string text = time;
    text += '\0';
    text += action;
    return text;
}

ArmRequestText parseArmRequestText(std::string_view text) {
    const auto end = text.find('\0');
    // Text with no NUL is all time, with an empty action.
    if (end == std::string_view::npos)
        return {std::string(text), {}};
    return {std::string(text.substr(0, end)), std::string(text.substr(end + 1))};
}

} // namespace nuvra
