/*
 * Packs a clock's state into one LRESULT so that it can travel back as a message's answer, and
 * reads it out again, rejecting any answer that is not a state. It also joins an arm request's
 * time and action into one text and splits it again.
 */
#include "clock_channel.h"

#include "core/time_text.h"

#include <iterator>

namespace nuvra::win32 {

namespace {
// Set in every state answer, so an answer of 0 from an unknown request never decodes as a state.
constexpr LRESULT StateBit = 1;
constexpr LRESULT ArmedBit = 2;
// Bits 2 to 4 hold the action's index in AllActions; bits 8 and up hold the minute of the day.
// Armed at minute 90 with action 1: 1|2|(1<<2) is 7, plus 90<<8, gives 23047.
constexpr int ActionShift = 2;
constexpr LRESULT ActionMask = 7;
constexpr int MinuteShift = 8;
} // namespace

LRESULT encodeState(const ClockState& state) {
    LRESULT answer = StateBit | (state.armed ? ArmedBit : 0) |
                     (static_cast<LRESULT>(state.action) << ActionShift);
    // The minute is packed only when armed and the shutdown time gives one; otherwise the field
    // stays 0.
    if (const auto minute = typedShutdownMinute(state.shutdownTime); state.armed && minute)
        answer |= static_cast<LRESULT>(*minute) << MinuteShift;
    return answer;
}

std::optional<ClockState> decodeState(LRESULT answer) {
    const LRESULT action = (answer >> ActionShift) & ActionMask;
    const LRESULT minute = answer >> MinuteShift;
    // A minute outside 0 to 1439 or an action past AllActions is refused, as is a negative answer,
    // whose shifted minute stays negative.
    if (!(answer & StateBit) || action >= static_cast<LRESULT>(std::size(AllActions)) ||
        minute < 0 || minute >= 24 * 60)
        return std::nullopt;
    ClockState state;
    state.armed = (answer & ArmedBit) != 0;
    state.action = AllActions[action];
    if (state.armed)
        state.shutdownTime = shutdownTimeText(static_cast<int>(minute));
    return state;
}

std::string armRequestText(const std::string& time, const std::string& action) {
    std::string text = time;
    text += '\0';
    text += action;
    return text;
}

// "07:30\0x" splits into time "07:30" and action "x"; a text without a NUL is all time, with an
// empty action.
ArmRequestText parseArmRequestText(std::string_view text) {
    const auto end = text.find('\0');
    if (end == std::string_view::npos)
        return {std::string(text), {}};
    return {std::string(text.substr(0, end)), std::string(text.substr(end + 1))};
}

} // namespace nuvra::win32
