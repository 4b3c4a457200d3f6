#pragma once

// The user's idle time on Windows: GetLastInputInfo's tick of the last key or pointer input in
// this session, against GetTickCount's tick now. Both are 32-bit millisecond counts since the
// machine started, which wrap after 49.7 days; their difference in 32-bit unsigned arithmetic
// is right across the wrap. A last input that seems to come after the tick read now (beyond
// half the range, 24.8 days) is taken as input just now: an idle time the program cannot
// trust never reaches a limit.

#include "platform/services/idle_time.h"

#include <windows.h>

#include <functional>

namespace nuvra::win32 {

class LastInputIdleTime final : public IdleTime {
public:
    // Windows' calls, or stand-ins with their signatures and their way of failing (FALSE and
    // the thread's last error).
    struct TickCalls {
        std::function<BOOL(LASTINPUTINFO*)> lastInputInfo;
        std::function<DWORD()> tickCount;
    };
    static TickCalls windowsCalls() { return {GetLastInputInfo, GetTickCount}; }

    explicit LastInputIdleTime(TickCalls calls = windowsCalls()) : m_calls(std::move(calls)) {}

    // Throws PlatformError, with Windows' reason, when GetLastInputInfo fails.
    std::chrono::milliseconds idleFor() override;

private:
    TickCalls m_calls;
};

} // namespace nuvra::win32
