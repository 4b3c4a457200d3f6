#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace nuvra {

// Decides whether a failure report goes out. A handler that fails at every tick would otherwise
// print the same line fifty times a second, and two handlers failing in turn would do it as
// well; each distinct report is printed at most once per quiet period, and the repeats held
// back are counted in its next line.
class ReportThrottle {
public:
    explicit ReportThrottle(std::int64_t quietPeriodMs = 10000) : m_quietMs(quietPeriodMs) {}

    // Returns the text to print now, if any. `nowMs` is any monotonic millisecond count.
    std::optional<std::string> admit(const std::string& report, std::int64_t nowMs);

private:
    struct Seen {
        std::int64_t lastPrintedMs = 0;
        long heldBack = 0;
    };

    // Reports that carry changing details could grow the table without end; this many is far
    // more than the program has kinds of failure.
    static constexpr std::size_t MaxRemembered = 64;

    std::int64_t m_quietMs;
    std::map<std::string, Seen> m_seen;
};

// Lets each distinct report out once only, for failures that stay as they are: a repeat would
// say nothing new. Without a text, the first report of any kind is the only one.
class ReportOnce {
public:
    bool admit(const std::string& report = {}) { return m_made.insert(report).second; }

private:
    std::set<std::string> m_made;
};

} // namespace nuvra
