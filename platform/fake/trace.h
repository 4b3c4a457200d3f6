#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nuvra::fake {

// What the program asked of the outside world, in order, with the virtual time of each request.
struct TraceEntry {
    std::int64_t ms = 0;
    // "keys", "keys-nowait", "power-off", "reboot", "suspend", "hibernate", "set-time",
    // "write-setting", "ask", "message", "login-start"
    std::string kind;
    std::string text;
    bool operator==(const TraceEntry&) const = default;
};

using Trace = std::vector<TraceEntry>;

} // namespace nuvra::fake
