// The program's own arguments: any argument list gives exactly one decision, and a refusal says
// what was wrong; what an arming hands on to the clock is a request the clock takes, for the
// action asked, or a program chosen as the command line's rules allow.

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
                    (int{!request.armText.empty()} + int{request.after.has_value()} +
                         int{request.idleMinutes.has_value()} ==
                     1),
                "an arming, and only an arming, carries one of the box's text, a program or "
                "minutes of inactivity",
                input);
    if (request.after) {
        const ProgramChoice& after = *request.after;
        fuzz::check((after.pid > 0) == after.name.empty(), "a program by its number or its name",
                    input);
        fuzz::check(readProgramChoice(after.pid > 0 ? std::to_string(after.pid) : after.name) ==
                        after,
                    "the program chosen reads back as itself", input);
    }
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
    if (request.autostart)
        fuzz::check(request.action == Action::Run, "a start at login only starts the clock", input);
    if (args.empty())
        fuzz::check(request.action == Action::Run && !request.simulate,
                    "no arguments starts the clock for real", input);
    return 0;
}
