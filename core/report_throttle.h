#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nuvra {

// Decides whether a failure report goes out. A handler that fails at every tick would otherwise
// print the same line fifty times a second; a repeat is held back and summarised once the
// quiet period has passed or a different report arrives.
class ReportThrottle {
public:
    explicit ReportThrottle(std::int64_t quietPeriodMs = 10000) : m_quietMs(quietPeriodMs) {}

    // Returns the text to print now, if any. `nowMs` is any monotonic millisecond count.
    std::optional<std::string> admit(const std::string& report, std::int64_t nowMs);

private:
    std::int64_t m_quietMs;
    std::string m_last;
    std::int64_t m_lastPrintedMs = 0;
    long m_heldBack = 0;
};

} // namespace nuvra
