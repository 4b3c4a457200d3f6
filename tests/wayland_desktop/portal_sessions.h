#pragma once

// The remote desktop sessions the desktop portal on the session bus holds open, as its
// introspection lists them: /org/freedesktop/portal/desktop/session/SENDER/TOKEN.

#include <string>
#include <vector>

namespace nuvra::test {

std::vector<std::string> portalSessions();
// The same, once there are `count` of them or five seconds have passed.
std::vector<std::string> waitForPortalSessions(std::size_t count);

} // namespace nuvra::test
