#pragma once

#include "core/local_date_time.h"
#include "platform/services/clock.h"

#include <cstdint>
#include <functional>

namespace nuvra::fake {

// The one clock of the fake binding: milliseconds since the test began, and the local wall-clock
// time they correspond to. Timers run on the first, the window's clock reads the second, and
// setting the wall clock (as the set-time command does) leaves the first alone.
class VirtualTime {
public:
    explicit VirtualTime(const LocalDateTime& start = {2026, 12, 12, 21, 59, 58, 0});

    std::int64_t elapsedMs() const { return m_elapsedMs; }
    void setElapsedMs(std::int64_t ms) { m_elapsedMs = ms; }

    LocalDateTime wallClock() const;
    // Sets the wall clock, as the set-time command does, and tells whoever listens.
    void setWallClock(const LocalDateTime& t);
    void onWallClockSet(std::function<void()> listener) { m_wallClockSet = std::move(listener); }

private:
    std::int64_t m_elapsedMs = 0;
    std::int64_t m_wallAtZeroMs = 0; // wall clock at elapsed 0, as ms since 1970 (no time zone)
    std::function<void()> m_wallClockSet;
};

// The virtual wall clock, as the program's clock service reads it.
class VirtualWallClock : public Clock {
public:
    explicit VirtualWallClock(const VirtualTime& time) : m_time(time) {}
    LocalDateTime now() const override { return m_time.wallClock(); }

private:
    const VirtualTime& m_time;
};

} // namespace nuvra::fake
