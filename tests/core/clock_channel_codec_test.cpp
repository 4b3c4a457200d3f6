/*
 * Checks the integer form of a ClockState passed over the clock channel. Each sample state, for
 * every action, decodes back equal to itself. Integers that hold no valid state decode to nullopt.
 * An arming text is split into its time and its action at the first NUL.
 */
#include "core/clock_channel_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace nuvra {
namespace {

TEST(ClockChannelCodec, AStateGoesAndComesBackAsItWas) {
    for (const ShutdownAction action : AllActions) {
        // There are seven sample states per action: unset, the first and last minute of the day, a
        // fourth field set, and program ends with a number of 4711, of 0x7FFFFFFF, and of zero
        // with a last field of 1439.
        for (const ClockState& state :
             {ClockState{false, "", action}, ClockState{true, "00:00", action},
              ClockState{true, "23:59", action}, ClockState{true, "07:30", action, true},
              // A program's end: its number comes, its name does not.
              ClockState{true, "", action, false, 4711, ""},
              ClockState{true, "", action, false, 0x7FFFFFFF, ""},
              ClockState{true, "", action, false, 0, "", 1439}}) {
            SCOPED_TRACE(storedActionName(action) + (" " + state.shutdownTime));
            EXPECT_EQ(decodeClockState(encodeClockState(state)), state);
        }
    }
}

TEST(ClockChannelCodec, AnAnswerThatIsNoStateReadsAsNone) {
    const std::int64_t notStates[] = {
        0,                          // what a window that does not know the request answers
        2,                          // no state bit
        1 | (7 << 2),               // no such action
        1 | (24 * 60 << 8),         // no such minute
        1 | (std::int64_t{-1} << 8) // a minute below zero
    };
    for (const std::int64_t answer : notStates)
        EXPECT_EQ(decodeClockState(answer), std::nullopt) << answer;
}

TEST(ClockChannelCodec, AnArmingsTextsAreSplitAtTheFirstNul) {
    struct Case {
        std::string text;
        std::string time;
        std::string action;
    };
    // A text without a NUL is all time, and an empty text gives two empty fields. The explicit
    // lengths keep the NULs in the string, so only the first NUL splits and the action keeps its
    // inner one.
    const Case cases[] = {
        {armRequestText("22:00", "reboot"), "22:00", "reboot"},
        {armRequestText("+10", ""), "+10", ""},
        {std::string("22:00"), "22:00", ""},
        {std::string("22:00\0re\0boot", 13), "22:00", std::string("re\0boot", 7)},
        {std::string(), "", ""},
    };
    for (const Case& c : cases) {
        const ArmRequestText parsed = parseArmRequestText(c.text);
        EXPECT_EQ(parsed.time, c.time);
        EXPECT_EQ(parsed.action, c.action);
    }
}

} // namespace
} // namespace nuvra
