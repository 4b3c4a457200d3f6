#pragma once

// Whether a process runs with the private /etc of tests/support/private-etc.sh, where the time
// zone may be changed: checked from its mount table, not only from what it was told, so that a
// test never replaces the machine's own /etc/localtime.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace nuvra::test {

// Why /etc of process `pid` ("self" for this one) is not the private overlay, if it is not.
inline std::optional<std::string> whyEtcIsNotPrivate(const std::string& pid = "self") {
    std::ifstream mounts("/proc/" + pid + "/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        // "36 35 0:41 / /etc rw,relatime - overlay nuvra-etc rw,lowerdir=/etc,..."
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        if (mountPoint == "/etc" && line.find(" - overlay nuvra-etc ") != std::string::npos)
            return std::nullopt;
    }
    return "/etc is not the private overlay of tests/support/private-etc.sh here (no mount "
           "namespace could be made), so the time zone is not changed";
}

} // namespace nuvra::test
