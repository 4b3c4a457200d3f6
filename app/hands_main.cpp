// nuvra-hands: turns the clock's hands while the clock itself sleeps. The clock starts it with
// the dial's setup on the command line and a socket as descriptor 3; it draws the hands as each
// second of the wall clock begins, while the clock says its window can be seen, and ends when
// the socket closes. A program of its own, rather than a thread of the clock, because waking
// a small process costs a fraction of waking a large one.

#include "core/hands_setup.h"
#include "platform/linux/system_clock.h"
#include "platform/services/platform_error.h"
#include "platform/x11/hands_turning.h"

#include <xcb/xcb.h>

#include <csignal>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace nuvra {
namespace {

// The clock's end of the socket it speaks through.
constexpr int OrdersSocket = 3;

int turn(int argc, char** argv) {
    // Ends with the clock, however the clock ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const std::optional<HandsSetup> setup = parseHandsArguments(arguments);
    if (!setup)
        throw PlatformError("started without the dial's setup; it is started by nuvra");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw PlatformError("cannot connect to the X server");
    }
    try {
        x11::turnHands(connection, *setup, SystemClock(), OrdersSocket);
    } catch (...) {
        xcb_disconnect(connection);
        throw;
    }
    xcb_disconnect(connection);
    return 0;
}

} // namespace
} // namespace nuvra

int main(int argc, char** argv) {
    try {
        return nuvra::turn(argc, argv);
    } catch (const std::exception& e) {
        const std::string line = std::string("nuvra-hands: ") + e.what() + "\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
        return 1;
    }
}
