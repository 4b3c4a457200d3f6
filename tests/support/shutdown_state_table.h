#pragma once

#include <optional>
#include <string_view>

namespace nuvra {

// The shutdown timer has no variables of its own: its state is the Enabled flags of the watcher
// and of the two stage timers. This is the one description of which combinations exist and how
// the events move between them; the window's handlers implement it, and the tests check the
// handlers' traces against it.
enum class ShutdownState { Disarmed, Watching, Triggered, Closing, Repeating };

struct TimerFlags {
    bool watcher = false;     // Timer1
    bool firstStage = false;  // Timerchiu1
    bool secondStage = false; // Timerchiu2
    bool operator==(const TimerFlags&) const = default;
};

enum class ShutdownEvent {
    ArmClick,        // Command1
    RefusedArmClick, // Command1 with a time that can never match: nothing is armed
    DisarmClick,     // Command2, with the armed flag set
    WatcherTick,     // Timer1, texts differ
    WatcherMatch,    // Timer1, texts equal
    FirstStageTick,  // Timerchiu1
    SecondStageTick, // Timerchiu2
};

// Nothing when the flags are a combination that no sequence of events can produce.
std::optional<ShutdownState> stateOf(TimerFlags flags);
TimerFlags flagsOf(ShutdownState state);

// The state after `event`; nothing when the event cannot happen in `from` (a tick of a disabled
// timer, a disarm with nothing armed).
std::optional<ShutdownState> nextState(ShutdownState from, ShutdownEvent event);

std::string_view name(ShutdownState state);

} // namespace nuvra
