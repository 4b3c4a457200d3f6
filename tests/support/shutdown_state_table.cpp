/*
 * Translates between shutdown states, the timer flags that stand for them and their names, and
 * gives the next state for each event, each by a linear search over two constant tables. States
 * pairs each state with the Enabled flags of the watcher and the two stage timers, and Transitions
 * lists every (state, event) pair that can happen. A lookup that finds no row gives nullopt, all
 * flags off or "?".
 */
#include "shutdown_state_table.h"

#include <array>

namespace nuvra {

namespace {

struct StateRow {
    ShutdownState state;
    TimerFlags flags;
    std::string_view name;
};

// Each flag combination has one row, so stateOf matches at most one: {true, false, true} is
// Repeating. Three of the eight combinations, such as only firstStage on, have no row.
constexpr std::array<StateRow, 5> States = {{
    {ShutdownState::Disarmed, {false, false, false}, "Disarmed"},
    {ShutdownState::Watching, {true, false, false}, "Watching"},
    {ShutdownState::Triggered, {true, true, false}, "Triggered"},
    {ShutdownState::Closing, {true, true, true}, "Closing"},
    {ShutdownState::Repeating, {true, false, true}, "Repeating"},
}};

struct Transition {
    ShutdownState from;
    ShutdownEvent event;
    ShutdownState to;
};

using S = ShutdownState;
using E = ShutdownEvent;

// Each (from, event) pair appears once, so the first match is the only one; a missing pair, such
// as WatcherTick in Disarmed, is an event that cannot happen there.
constexpr std::array<Transition, 26> Transitions = {{
    {S::Disarmed, E::ArmClick, S::Watching},
    {S::Watching, E::WatcherTick, S::Watching},
    {S::Watching, E::WatcherMatch, S::Triggered},
    {S::Triggered, E::WatcherTick, S::Triggered},
    {S::Triggered, E::WatcherMatch, S::Triggered},
    {S::Triggered, E::FirstStageTick, S::Closing},
    {S::Closing, E::FirstStageTick, S::Closing},
    {S::Closing, E::WatcherTick, S::Closing},
    {S::Closing, E::WatcherMatch, S::Closing},
    {S::Closing, E::SecondStageTick, S::Repeating},
    {S::Repeating, E::SecondStageTick, S::Repeating},
    {S::Repeating, E::WatcherMatch, S::Closing},
    {S::Repeating, E::WatcherTick, S::Repeating},
    // Arming again repeats the arming steps and leaves the stage timers as they are.
    {S::Watching, E::ArmClick, S::Watching},
    {S::Triggered, E::ArmClick, S::Triggered},
    {S::Closing, E::ArmClick, S::Closing},
    {S::Repeating, E::ArmClick, S::Repeating},
    {S::Watching, E::DisarmClick, S::Disarmed},
    {S::Triggered, E::DisarmClick, S::Disarmed},
    {S::Closing, E::DisarmClick, S::Disarmed},
    {S::Repeating, E::DisarmClick, S::Disarmed},
    // A refused time leaves everything as it was, armed or not.
    {S::Disarmed, E::RefusedArmClick, S::Disarmed},
    {S::Watching, E::RefusedArmClick, S::Watching},
    {S::Triggered, E::RefusedArmClick, S::Triggered},
    {S::Closing, E::RefusedArmClick, S::Closing},
    {S::Repeating, E::RefusedArmClick, S::Repeating},
}};

} // namespace

std::optional<ShutdownState> stateOf(TimerFlags flags) {
    for (const auto& row : States)
        if (row.flags == flags)
            return row.state;
    // Reached for a combination without a row, such as {false, true, false}.
    return std::nullopt;
}

TimerFlags flagsOf(ShutdownState state) {
    for (const auto& row : States)
        if (row.state == state)
            return row.flags;
    // Reached only for a value outside the five listed states; all flags off, as for Disarmed.
    return {};
}

std::optional<ShutdownState> nextState(ShutdownState from, ShutdownEvent event) {
    for (const auto& t : Transitions)
        if (t.from == from && t.event == event)
            return t.to;
    // nextState(Disarmed, DisarmClick) ends here, since nothing is armed.
    return std::nullopt;
}

std::string_view name(ShutdownState state) {
    for (const auto& row : States)
        if (row.state == state)
            return row.name;
    return "?";
}

} // namespace nuvra
