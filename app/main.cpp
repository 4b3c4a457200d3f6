#include "app/clock_window.h"
#include "core/command_line.h"
#include "core/italian_texts.h"
#include "nuvra_project.h"
#include "platform/platform.h"
#include "platform/runtime/stderr_diagnostics.h"
#include "platform/services/platform_error.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace nuvra {
namespace {

using Action = CommandLineRequest::Action;

// What the program's exit status says, for scripts.
enum ExitStatus {
    Done = 0,
    NotArmed = 1,       // --status: nothing armed
    BadRequest = 2,     // an option or a time refused
    Unreachable = 3,    // a clock runs but could not be reached, or did not answer
    NoSessionToAsk = 4, // no session bus to find a running clock on
};

ClockKind kindOf(const CommandLineRequest& request) {
    return request.simulate ? ClockKind::Simulated : ClockKind::Real;
}

// What the arming's text names: the time, or the program whose end is awaited.
std::string armedFor(const CommandLineRequest& request) {
    if (request.idleMinutes)
        return std::to_string(*request.idleMinutes);
    if (!request.after)
        return request.armText;
    return request.after->pid ? std::to_string(request.after->pid) : request.after->name;
}

ArmKind armKindOf(const CommandLineRequest& request) {
    if (request.after)
        return ArmKind::ProgramEnd;
    if (request.idleMinutes)
        return ArmKind::Idle;
    return request.daily ? ArmKind::DailyTime : ArmKind::Time;
}

std::string actionName(const CommandLineRequest& request) {
    return request.shutdownAction ? storedActionName(*request.shutdownAction) : "";
}

// The request carried out by the running clock.
int askClock(RunningInstance& running, const CommandLineRequest& request) {
    switch (request.action) {
    case Action::Arm:
        if (const auto refusal =
                running.arm(armedFor(request), actionName(request), armKindOf(request))) {
            sayOnStderr(*refusal);
            return BadRequest;
        }
        return Done;
    case Action::Cancel: {
        const bool armed = running.state().armed;
        if (armed)
            running.disarm();
        std::cout << (armed ? text::ArmingCancelled : text::NothingArmed) << "\n";
        return Done;
    }
    case Action::Status: {
        const ClockState state = running.state();
        std::cout << stateCaption(state) << "\n";
        return state.armed ? Done : NotArmed;
    }
    default:
        // A start at login finds the clock the user already has: it is left as it was, and
        // nothing is said.
        if (!request.autostart)
            running.show();
        return Done;
    }
}

// A start at login (--autostart) that is to be the session's clock: it starts minimised, out of
// the user's way. Whatever else a start at login does differently from a start by the user is
// decided here; a clock already running is left as it is (askClock).
void startAtLogin(ClockWindow& clock) {
    clock.startMinimised();
}

// What the clock already running in this session answers; nothing when this start is to be the
// clock itself.
std::optional<int> askRunningClock(const CommandLineRequest& request) {
    try {
        const std::unique_ptr<RunningInstance> running = findRunningInstance(kindOf(request));
        if (running)
            return askClock(*running, request);
        if (request.action == Action::Cancel) {
            std::cout << text::NotRunning << "\n";
            return Done;
        }
        if (request.action == Action::Status) {
            std::cout << text::NothingArmed << "\n";
            return NotArmed;
        }
        return std::nullopt;
    } catch (const NoSessionError& e) {
        // A clock started now would be out of every other start's reach; it still switches off.
        if (request.action != Action::Cancel && request.action != Action::Status)
            return std::nullopt;
        sayOnStderr(text::noSessionBus(e.what()));
        return NoSessionToAsk;
    } catch (const PlatformError& e) {
        sayOnStderr(text::unreachableClock(e.what()));
        return Unreachable;
    }
}

// Another start became the session's clock while this one was starting: it gets this start's
// request. It holds the name before it offers itself, so it is given a moment to appear.
int handOver(const CommandLineRequest& request) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    try {
        for (;;) {
            if (const auto running = findRunningInstance(kindOf(request)))
                return askClock(*running, request);
            if (std::chrono::steady_clock::now() > deadline)
                throw PlatformError(text::ClaimedButSilent);
            std::this_thread::sleep_for(50ms);
        }
    } catch (const PlatformError& e) {
        sayOnStderr(text::unreachableClock(e.what()));
        return Unreachable;
    }
}

} // namespace
} // namespace nuvra

int main(int argc, char** argv) {
    using namespace nuvra;
    connectStandardStreams();
    const CommandLineRequest request = parseArguments({argv + 1, argv + argc});
    switch (request.action) {
    case Action::Help:
        std::cout << text::Usage;
        return Done;
    case Action::Version:
        std::cout << "Nuvra " NUVRA_VERSION "\n";
        return Done;
    case Action::Error:
        sayOnStderr(request.error);
        std::cerr << text::Usage;
        return BadRequest;
    default:
        break;
    }
    if (const auto status = askRunningClock(request))
        return *status;
    if (const auto problem = displayProblem()) {
        sayOnStderr(*problem);
        return 1;
    }
    prepareToolkitEnvironment();

    try {
        {
            const std::unique_ptr<Platform> platform =
                createPlatform({request.simulate}, argc, argv);
            // The session's name is taken before this start decides to be the clock: of two
            // starts at the same moment, one is the clock and the other hands over to it.
            if (platform->services().session.claim() != SessionClaim::TakenByAnother) {
                ClockWindow clock(platform->toolkit(), platform->services());
                if (request.action == Action::Arm)
                    clock.armOnceLoaded(armedFor(request), actionName(request), armKindOf(request));
                if (request.autostart)
                    startAtLogin(clock);
                const int status = clock.run();
                platform->finish();
                return status;
            }
        }
        return handOver(request);
    } catch (const std::exception& e) {
        // The reason is the program's own words for the session's log, in English: on a line of
        // its own, before the line for whoever started the program.
        sayOnStderr(std::string("starting the clock failed: ") + e.what());
        sayOnStderr(text::CannotStart);
        return 1;
    }
}
