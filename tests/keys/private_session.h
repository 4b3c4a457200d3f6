#pragma once

#include <cstdlib>

namespace nuvra::test {

// True inside scripts/with-test-session.sh, whose Xvfb is the only display these tests may type
// into. A $DISPLAY alone could be the user's own screen.
inline bool inPrivateSession() {
    const char* display = std::getenv("DISPLAY");
    const char* sessionHome = std::getenv("HOME_FOR_TESTS");
    return display && *display && sessionHome && *sessionHome;
}

inline constexpr const char* NoPrivateSessionReason =
    "needs the private Xvfb display of scripts/with-test-session.sh";

} // namespace nuvra::test
