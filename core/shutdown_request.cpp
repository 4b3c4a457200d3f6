/*
 * Reads a switch-off request given as text: a time or countdown, an idle span, or a program to
 * wait for, each with an optional action name. Every reading refuses over-long fields first, then
 * reads the action, then the main field, so the first fault found is the one reported. Outside
 * text appears in a refusal only after shownOutsideText has cut it.
 */
#include "shutdown_request.h"

#include "countdown.h"
#include "italian_texts.h"
#include "outside_text.h"
#include "time_text.h"

#include <algorithm>

namespace nuvra {

int ShutdownRequest::shutdownMinute(const LocalDateTime& now) const {
    // For a countdown the stored minutes go through countdownEndMinute with now; a fixed time's
    // minute is returned as stored.
    return kind == Kind::Countdown ? countdownEndMinute(minutes, now) : minutes;
}

namespace {

// The named action, nothing for none, or the refusal.
struct ActionReading {
    std::optional<ShutdownAction> action;
    std::string refusal;
};

ActionReading readAction(std::string_view action) {
    // An empty action is no choice, leaving the action unset rather than refused.
    if (action.empty())
        return {};
    if (const auto named = parseStoredAction(std::string(action)))
        return {named, {}};
    return {std::nullopt, text::unknownAction(shownOutsideText(action))};
}

} // namespace

ShutdownRequestReading readShutdownRequest(std::string_view time, std::string_view action) {
    ShutdownRequestReading reading;
    // Refused whole, and not repeated back: what is this long is no request of the program's.
    if (time.size() > LongestRequestText || action.size() > LongestRequestText) {
        reading.refusal = text::RequestTooLong;
        return reading;
    }
    ShutdownRequest request;
    const ActionReading named = readAction(action);
    if (!named.refusal.empty()) {
        reading.refusal = named.refusal;
        return reading;
    }
    request.action = named.action;
    // The countdown form is tried first, so a text both readers accept counts as a countdown.
    if (const auto countdown = typedCountdownMinutes(time)) {
        request.kind = ShutdownRequest::Kind::Countdown;
        request.minutes = *countdown;
    } else if (const auto minute = typedShutdownMinute(time)) {
        request.minutes = *minute;
    } else {
        reading.refusal = text::invalidTime(shownOutsideText(time));
        return reading;
    }
    reading.request = request;
    return reading;
}

std::optional<int> readIdleMinutes(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Leading zeros are dropped before the length check, so "0005" gives 5; all zeros leave
    // nothing and are refused.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // At most four digits remain, so the sum below cannot overflow an int.
    if (digits.empty() || digits.size() > 4)
        return std::nullopt;
    int minutes = 0;
    for (const char digit : digits)
        minutes = minutes * 10 + (digit - '0');
    // Anything above 1439 is refused, though four digits would allow it.
    if (minutes > 1439)
        return std::nullopt;
    return minutes;
}

namespace {

// An arming for what is not a time: `what` read by `read`, or refused in the words `refuse`
// gives; the action as for a time.
template <typename Reading, typename Read, typename Refuse>
Reading readAwaited(std::string_view what, std::string_view action, Read read, Refuse refuse) {
    Reading reading;
    if (what.size() > LongestRequestText || action.size() > LongestRequestText) {
        reading.refusal = text::RequestTooLong;
        return reading;
    }
    const ActionReading named = readAction(action);
    if (!named.refusal.empty()) {
        reading.refusal = named.refusal;
        return reading;
    }
    const auto awaited = read(what);
    if (!awaited) {
        reading.refusal = refuse(shownOutsideText(what));
        return reading;
    }
    // The action stays unset when none was named.
    reading.request = {*awaited, named.action};
    return reading;
}

} // namespace

IdleRequestReading readIdleRequest(std::string_view minutes, std::string_view action) {
    return readAwaited<IdleRequestReading>(minutes, action, readIdleMinutes,
                                           text::invalidIdleMinutes);
}

ProgramRequestReading readProgramRequest(std::string_view program, std::string_view action) {
    return readAwaited<ProgramRequestReading>(program, action, readProgramChoice,
                                              text::invalidProgramChoice);
}

} // namespace nuvra
