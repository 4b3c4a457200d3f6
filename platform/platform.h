#pragma once

// Every entry point a platform's bindings define, at link time: the platform itself, what is
// settled before it starts, and the running clock another start reaches.

#include "platform/services/services.h"
#include "platform/services/single_instance.h"
#include "platform/toolkit/toolkit.h"

#include <memory>
#include <optional>
#include <string>

namespace nuvra {

struct PlatformOptions {
    // Print what would be done to the machine (keys, power-off, clock changes) instead of doing it.
    bool simulate = false;
};

// The toolkit and services of the platform this program was built for. The one place that knows
// which bindings exist; main asks it for them.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Toolkit& toolkit() = 0;
    virtual Services services() = 0;
    // Called once the event loop has ended: gives requests already made (a power-off asked for
    // by the last tick) a bounded time to reach the system before the process ends.
    virtual void finish() = 0;
};

// Starts the toolkit, which may read its own options from the command line and keeps a
// reference to `argc`.
std::unique_ptr<Platform> createPlatform(const PlatformOptions& options, int& argc, char** argv);

// Makes --help and --version reach whoever started the program, before anything is printed.
void connectStandardStreams();

// Why no window can be shown here, in words for the user, or nothing when a display is there.
// Checked before the toolkit starts, which would otherwise abort with its own diagnostics.
std::optional<std::string> displayProblem();

// Settles, before the toolkit starts, which display connection it uses and how it is used.
void prepareToolkitEnvironment();

// Nothing when no clock of this kind runs in this session; throws NoSessionError when the
// session offers no way to reach one, and PlatformError, as RunningInstance's calls do, when
// the session cannot say.
std::unique_ptr<RunningInstance> findRunningInstance(ClockKind kind);

} // namespace nuvra
