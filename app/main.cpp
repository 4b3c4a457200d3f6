#include "app/clock_window.h"
#include "app/program_arguments.h"
#include "platform/platform_factory.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace nuvra;
    connectStandardStreams();
    const CommandLineRequest request = parseArguments({argv + 1, argv + argc});
    switch (request.action) {
    case CommandLineRequest::Action::Help:
        std::cout << usageText();
        return 0;
    case CommandLineRequest::Action::Version:
        std::cout << versionText();
        return 0;
    case CommandLineRequest::Action::Error:
        std::cerr << "nuvra: " << request.error << "\n" << usageText();
        return 2;
    case CommandLineRequest::Action::Run:
        break;
    }
    if (const auto problem = displayProblem()) {
        std::cerr << "nuvra: " << *problem << std::endl;
        return 1;
    }
    prepareToolkitEnvironment();

    try {
        const std::unique_ptr<Platform> platform = createPlatform({request.simulate}, argc, argv);
        ClockWindow clock(platform->toolkit(), platform->services());
        const int status = clock.run();
        platform->finish();
        return status;
    } catch (const std::exception& e) {
        std::cerr << "nuvra: cannot start the clock: " << e.what() << std::endl;
        return 1;
    }
}
