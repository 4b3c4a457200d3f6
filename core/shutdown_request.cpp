#include "shutdown_request.h"

#include "countdown.h"
#include "italian_texts.h"
#include "outside_text.h"
#include "time_text.h"

namespace nuvra {

int ShutdownRequest::shutdownMinute(const LocalDateTime& now) const {
    return kind == Kind::Countdown ? countdownEndMinute(minutes, now) : minutes;
}

ShutdownRequestReading readShutdownRequest(std::string_view time, std::string_view action) {
    ShutdownRequestReading reading;
    // Refused whole, and not repeated back: what is this long is no request of the program's.
    if (time.size() > LongestRequestText || action.size() > LongestRequestText) {
        reading.refusal = text::RequestTooLong;
        return reading;
    }
    ShutdownRequest request;
    if (!action.empty()) {
        request.action = parseStoredAction(std::string(action));
        if (!request.action) {
            reading.refusal = text::unknownAction(shownOutsideText(action));
            return reading;
        }
    }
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

} // namespace nuvra
