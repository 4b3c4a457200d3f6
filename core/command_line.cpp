/*
 * Reads the program's arguments once into a CommandLineRequest. The loop takes each option and its
 * value, refusing at the first unknown, repeated or conflicting one, and the checks after it
 * reject combinations that only the whole line shows. A refusal carries Action::Error and the
 * Italian message, and help or version end the reading at once.
 */
#include "command_line.h"

#include "autostart_entry.h"
#include "countdown.h"
#include "italian_texts.h"
#include "outside_text.h"
#include "shutdown_request.h"
#include "time_text.h"

#include <algorithm>

namespace nuvra {

namespace {

using Action = CommandLineRequest::Action;

// Every other field keeps its default, so simulate or autostart seen earlier is dropped from the
// result.
CommandLineRequest only(Action action, std::string error = {}) {
    CommandLineRequest request;
    request.action = action;
    request.error = std::move(error);
    return request;
}

CommandLineRequest refused(std::string error) {
    return only(Action::Error, std::move(error));
}

bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

CommandLineRequest parseArguments(const std::vector<std::string>& args) {
    CommandLineRequest request;
    std::string armOption;  // --at, --in, --after or --idle, once one is given
    std::string soleOption; // --cancel or --status, once one is given
    bool actionGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Answered whatever else is asked.
        if (arg == "--help" || arg == "-h")
            return only(Action::Help);
        if (arg == "--version" || arg == "-v")
            return only(Action::Version);
        if (arg == "--simulate") {
            request.simulate = true;
            continue;
        }
        if (arg == "--daily") {
            request.daily = true;
            continue;
        }
        if (arg == AutostartOption) {
            request.autostart = true;
            continue;
        }
        // Repeating the same one is accepted; --cancel together with --status is refused.
        if (arg == "--cancel" || arg == "--status") {
            if (!soleOption.empty() && soleOption != arg)
                return refused(text::conflictingOptions(soleOption, arg));
            soleOption = arg;
            continue;
        }
        if (arg != "--at" && arg != "--in" && arg != "--after" && arg != "--idle" &&
            arg != "--action")
            return refused(text::unknownOption(arg));
        if (i + 1 == args.size())
            return refused(text::missingValue(arg));
        // The next argument is taken whatever it is, so "--at --cancel" is refused as an invalid
        // time.
        const std::string& value = args[++i];
        if (arg == "--action") {
            if (actionGiven)
                return refused(text::conflictingOptions(arg, arg));
            request.shutdownAction = parseStoredAction(value);
            if (!request.shutdownAction)
                return refused(text::unknownAction(value));
            actionGiven = true;
            continue;
        }
        // Any second arming option is refused, the same one twice too: "--in 5 --in 6" names --in
        // twice.
        if (!armOption.empty())
            return refused(text::conflictingOptions(armOption, arg));
        armOption = arg;
        // The box's own rules: a time of day as it would be written back, or a countdown.
        if (arg == "--at") {
            const auto time = normalisedShutdownTime(value);
            if (!time)
                return refused(text::invalidTime(value));
            request.armText = *time;
        } else if (arg == "--after") {
            request.after = readProgramChoice(value);
            if (!request.after)
                return refused(text::invalidProgramChoice(shownOutsideText(value)));
        } else if (arg == "--idle") {
            request.idleMinutes = readIdleMinutes(value);
            if (!request.idleMinutes)
                return refused(text::invalidIdleMinutes(value));
        } else {
            // Appended, not "+" + value: GCC 12's -Wrestrict misreads that at -O3.
            std::string countdown(1, '+');
            countdown.append(value);
            // Only plain digits pass, so the box's "+1:30" form and blanks are refused here; up to
            // four digits count, so "0090" arms for 90 minutes and "01439" is refused.
            const auto minutes = allDigits(value) ? typedCountdownMinutes(countdown) : std::nullopt;
            if (!minutes)
                return refused(text::invalidCountdown(value));
            // Written back from the number, which drops leading zeros: "0090" becomes "+90".
            request.armText = std::string(1, '+').append(std::to_string(*minutes));
        }
    }
    if (!armOption.empty() && !soleOption.empty())
        return refused(text::conflictingOptions(armOption, soleOption));
    // The session starts the clock at login: nothing else is asked of it but --simulate.
    if (request.autostart) {
        // The first option present names the conflict: an arming option before --cancel or
        // --status, and those before --action.
        const std::string other = !armOption.empty()    ? armOption
                                  : !soleOption.empty() ? soleOption
                                  : actionGiven         ? "--action"
                                                        : "";
        if (!other.empty())
            return refused(text::conflictingOptions(AutostartOption, other));
    }
    if (actionGiven && armOption.empty())
        return refused(text::actionWithoutTime());
    // --daily with --in, --after, --idle or with no arming at all, --autostart included, is
    // refused here.
    if (request.daily && armOption != "--at")
        return refused(text::DailyNeedsTimeOfDay);
    // With none of these the action stays Run, keeping simulate and autostart.
    if (!armOption.empty())
        request.action = Action::Arm;
    else if (soleOption == "--cancel")
        request.action = Action::Cancel;
    else if (soleOption == "--status")
        request.action = Action::Status;
    return request;
}

} // namespace nuvra
