#include "shutdown_request.h"

#include "countdown.h"
#include "italian_texts.h"
#include "outside_text.h"
#include "time_text.h"

namespace nuvra {

int ShutdownRequest::shutdownMinute(const LocalDateTime& now) const {
    return kind == Kind::Countdown ? countdownEndMinute(minutes, now) : minutes;
}

namespace {

// The named action, nothing for none, or the refusal.
struct ActionReading {
    std::optional<ShutdownAction> action;
    std::string refusal;
};

ActionReading readAction(std::string_view action) {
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

ProgramRequestReading readProgramRequest(std::string_view program, std::string_view action) {
    ProgramRequestReading reading;
    if (program.size() > LongestRequestText || action.size() > LongestRequestText) {
        reading.refusal = text::RequestTooLong;
        return reading;
    }
    const ActionReading named = readAction(action);
    if (!named.refusal.empty()) {
        reading.refusal = named.refusal;
        return reading;
    }
    const auto choice = readProgramChoice(program);
    if (!choice) {
        reading.refusal = text::invalidProgramChoice(shownOutsideText(program));
        return reading;
    }
    reading.request = ProgramRequest{*choice, named.action};
    return reading;
}

} // namespace nuvra
