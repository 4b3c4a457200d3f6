#include "app/clock_window.h"
#include "core/command_line.h"
#include "core/italian_texts.h"
#include "nuvra_project.h"
#include "platform/platform_error.h"
#include "platform/platform_factory.h"

#include <iostream>

namespace nuvra {
namespace {

using Action = CommandLineRequest::Action;

// What the clock already running in this session answers; nothing when this start is to be the
// clock itself.
std::optional<int> askRunningClock(const CommandLineRequest& request) {
    try {
        const std::unique_ptr<RunningClock> running = findRunningClock();
        if (!running) {
            if (request.action == Action::Cancel) {
                std::cout << text::NotRunning << "\n";
                return 0;
            }
            if (request.action == Action::Status) {
                std::cout << text::NothingArmed << "\n";
                return 1;
            }
            return std::nullopt;
        }
        switch (request.action) {
        case Action::Arm:
            if (const auto refusal = running->arm(request.armText, request.shutdownAction)) {
                std::cerr << "nuvra: " << *refusal << "\n";
                return 2;
            }
            return 0;
        case Action::Cancel: {
            const bool armed = running->state().armed;
            if (armed)
                running->disarm();
            std::cout << (armed ? text::ArmingCancelled : text::NothingArmed) << "\n";
            return 0;
        }
        case Action::Status: {
            const ClockState state = running->state();
            std::cout << (state.armed ? text::armedCaption(state.shutdownTime, state.action)
                                      : text::NothingArmed)
                      << "\n";
            return state.armed ? 0 : 1;
        }
        default:
            running->show();
            return 0;
        }
    } catch (const PlatformError& e) {
        std::cerr << "nuvra: " << text::unreachableClock(e.what()) << std::endl;
        return 1;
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
        return 0;
    case Action::Version:
        std::cout << "Nuvra " NUVRA_VERSION "\n";
        return 0;
    case Action::Error:
        std::cerr << "nuvra: " << request.error << "\n" << text::Usage;
        return 2;
    default:
        break;
    }
    if (const auto status = askRunningClock(request))
        return *status;
    if (const auto problem = displayProblem()) {
        std::cerr << "nuvra: " << *problem << std::endl;
        return 1;
    }
    prepareToolkitEnvironment();

    try {
        const std::unique_ptr<Platform> platform = createPlatform({request.simulate}, argc, argv);
        ClockWindow clock(platform->toolkit(), platform->services());
        if (request.action == Action::Arm)
            clock.armOnceLoaded(request.armText, request.shutdownAction);
        const int status = clock.run();
        platform->finish();
        return status;
    } catch (const std::exception& e) {
        std::cerr << "nuvra: cannot start the clock: " << e.what() << std::endl;
        return 1;
    }
}
