#pragma once

#include "local_date_time.h"

#include <cstdint>
#include <optional>

namespace nuvra {

// How a window timer paces itself. A paced timer's interval is the longest its handler may
// wait to see a change, not a rate to keep: it wakes only when the handler could see something
// new, and then no later than the interval would have.
enum class TimerPace {
    Interval, // every interval while enabled, phase kept from when it was enabled
    // Once per second of the clock, as the second begins; never while unseen, nor while the dial
    // turns its hands by itself.
    ClockSecond,
    // The shutdown watcher: every interval while the clock is in the watched minute; otherwise at
    // each second boundary while the window shows, so that a step of the clock nobody announced
    // is seen within a second, and only at each minute boundary while nothing of it can be seen.
    ShutdownWatch,
    // When its owner says it is due, however far off; never while it says nothing is.
    Due,
};

// What the schedule of a paced timer depends on.
struct PaceInputs {
    LocalDateTime now;                   // a reading of the wall clock
    bool unseen = false;                 // nothing on the window can be seen
    std::optional<int> watchedMinute;    // ShutdownWatch: the minute of the day it waits for
    std::optional<std::int64_t> dueInMs; // Due: how long until it is
    bool dialTurnsItself = false;        // the hands are drawn elsewhere than by the clock timer
};

// Milliseconds from the reading until the timer should run next, or nothing when only an
// outside change can give it work (the clock timer of a window nobody can see, or whose dial
// turns its hands by itself). Aimed at a
// boundary, the delay reaches it exactly: the reading's milliseconds are whole, so the wake comes
// at most a millisecond after the boundary, never before. Not for TimerPace::Interval, whose timers
// keep their own phase.
std::optional<std::int64_t> msUntilNextRun(TimerPace pace, int intervalMs,
                                           const PaceInputs& inputs);

} // namespace nuvra
