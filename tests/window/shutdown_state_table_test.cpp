/*
 * Checks the shutdown state table: the three timer flags map to exactly five states and back, one
 * armed evening's events walk through every state, and events that cannot occur in a state have no
 * next state.
 */
#include "shutdown_state_table.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using S = ShutdownState;
using E = ShutdownEvent;

TEST(ShutdownState, FiveFlagCombinationsAreStatesAndThreeAreNot) {
    int states = 0;
    // bits 0 to 2 fill TimerFlags' three fields in order, covering all eight combinations.
    for (int bits = 0; bits < 8; ++bits) {
        const TimerFlags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        if (const auto s = stateOf(f)) {
            ++states;
            // A state maps back to the very flags it was found from, so stateOf and flagsOf invert
            // each other on the five states.
            EXPECT_EQ(flagsOf(*s), f);
        } else {
            // A stage timer can only be enabled from an enabled watcher.
            EXPECT_FALSE(f.watcher);
        }
    }
    // Five of eight mapped, so the three rejected combinations are all ones with the watcher off.
    EXPECT_EQ(states, 5);
}

TEST(ShutdownState, TheArmedEveningWalksThroughEveryState) {
    S s = S::Disarmed;
    // Each pair is an event and the state it must lead to; an ArmClick while Repeating stays
    // Repeating, and a WatcherMatch while Repeating returns to Closing.
    const std::pair<E, S> steps[] = {
        {E::ArmClick, S::Watching},      {E::WatcherTick, S::Watching},
        {E::WatcherMatch, S::Triggered}, {E::FirstStageTick, S::Closing},
        {E::FirstStageTick, S::Closing}, {E::SecondStageTick, S::Repeating},
        {E::WatcherMatch, S::Closing},   {E::SecondStageTick, S::Repeating},
        {E::WatcherTick, S::Repeating},  {E::ArmClick, S::Repeating},
        {E::DisarmClick, S::Disarmed},
    };
    for (const auto& [event, expected] : steps) {
        const auto next = nextState(s, event);
        // name(s) labels a failure with the state the event was applied in.
        ASSERT_TRUE(next.has_value()) << name(s);
        EXPECT_EQ(*next, expected) << name(s);
        s = *next;
    }
}

TEST(ShutdownState, TicksOfDisabledTimersCannotHappen) {
    // An empty result marks an event the state cannot see, such as a tick of a timer it keeps
    // disabled, or a disarm when already Disarmed.
    EXPECT_FALSE(nextState(S::Disarmed, E::WatcherTick));
    EXPECT_FALSE(nextState(S::Disarmed, E::DisarmClick));
    EXPECT_FALSE(nextState(S::Watching, E::FirstStageTick));
    EXPECT_FALSE(nextState(S::Watching, E::SecondStageTick));
    EXPECT_FALSE(nextState(S::Triggered, E::SecondStageTick));
    EXPECT_FALSE(nextState(S::Repeating, E::FirstStageTick));
}

} // namespace
} // namespace nuvra
