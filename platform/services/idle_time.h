#pragma once

#include <chrono>

namespace nuvra {

// How long the user of this session has left the keyboard and the pointer alone, each platform
// its own way. An answer may take a round trip to the display server or the desktop (bounded
// to a couple of seconds), so it is asked rarely: at the earliest moment the idle time could
// have reached a limit, never on every tick.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // The time since the last key or pointer input in this session. Throws PlatformError,
    // saying what was asked and why it could not be told, when it cannot be known.
    virtual std::chrono::milliseconds idleFor() = 0;
};

} // namespace nuvra
