// The program's own arguments: any argument list gives exactly one decision, and a refusal says
// what was wrong; what an arming hands on to the clock is a request the clock takes, for the
// action asked.

#include "core/command_line.h"
#include "core/shutdown_request.h"
#include "fuzz_check.h"

#include <string>
#include <vector>

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // NUL bytes separate the arguments, as in /proc/PID/cmdline.
    const std::string_view input = fuzz::asText(data, size);
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= input.size() && !input.empty()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const CommandLineRequest request = parseArguments(args);
    using Action = CommandLineRequest::Action;
    fuzz::check((request.action == Action::Error) == !request.error.empty(),
                "an error, and only an error, says what was wrong", input);
    fuzz::check((request.action == Action::Arm) ==
                    (!request.armText.empty() || request.idleMinutes.has_value()),
                "an arming, and only an arming, carries the box's text or minutes of inactivity",
                input);
    fuzz::check(request.armText.empty() || !request.idleMinutes,
                "an arming is at a time or on inactivity, never both", input);
    if (request.idleMinutes)
        fuzz::check(*request.idleMinutes >= 1 && *request.idleMinutes <= 1439,
                    "minutes of inactivity are less than a day", input);
    if (request.action == Action::Arm && !request.armText.empty()) {
        const ShutdownRequestReading reading = readShutdownRequest(
            request.armText,
            request.shutdownAction ? storedActionName(*request.shutdownAction) : "");
        fuzz::check(reading.request.has_value(), "the clock takes what an arming hands on", input);
        fuzz::check(reading.request->action == request.shutdownAction, "for the action asked",
                    input);
    }
    if (args.empty())
        fuzz::check(request.action == Action::Run && !request.simulate,
                    "no arguments starts the clock for real", input);
    return 0;
}
