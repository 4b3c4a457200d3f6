/*
 * Turns the program's command-line words into one request. Help and version end the scan at once,
 * --simulate only sets a flag, and any other word ends the scan as an error naming that word. With
 * no words at all the request is Run.
 */
#include "program_arguments.h"

#include "core/italian_texts.h"
#include "nuvra_project.h"

namespace nuvra {

CommandLineRequest parseArguments(const std::vector<std::string>& args) {
    CommandLineRequest request;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            request.action = CommandLineRequest::Action::Help;
            return request;
        }
        if (arg == "--version" || arg == "-v") {
            request.action = CommandLineRequest::Action::Version;
            return request;
        }
        if (arg == "--simulate") {
            request.simulate = true;
            continue;
        }
        // Any word not matched above stops the scan, so later words are never read; for example
        // "--simulate -x -h" gives Error for -x.
        request.action = CommandLineRequest::Action::Error;
        request.error = text::unknownOption(arg);
        return request;
    }
    return request;
}

std::string usageText() {
    return text::Usage;
}

std::string versionText() {
    return "Nuvra " NUVRA_VERSION "\n";
}

} // namespace nuvra
