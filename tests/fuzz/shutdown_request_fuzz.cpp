// An arming request as another start of the program sends it: the time, a NUL, the action's name.
// What is read is either a request or a refusal that says why, never both; a request is taken only
// from texts no longer than any request can be, and it arms the shutdown timer for a minute the
// clock shows, once a day, with the action it names. The shutdown timer, armed so, never asks for
// anything but what the arming shows.

#include "core/shutdown_request.h"
#include "core/shutdown_timer.h"
#include "core/time_text.h"
#include "counted_effects.h"
#include "fuzz_check.h"

#include <string>

using namespace nuvra;

namespace {

using Counted = fuzz::CountedEffects;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t nul = input.find('\0');
    const std::string_view time = input.substr(0, nul);
    const std::string_view action = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    const ShutdownRequestReading reading = readShutdownRequest(time, action);
    fuzz::check(reading.request.has_value() != !reading.refusal.empty(),
                "a request or a refusal, never both", input);
    if (!reading.request)
        return 0;
    const ShutdownRequest& request = *reading.request;
    fuzz::check(time.size() <= LongestRequestText && action.size() <= LongestRequestText,
                "nothing longer than a request is taken", input);
    fuzz::check(request.action.has_value() == !action.empty(), "the action as named", input);
    const bool countdown = request.kind == ShutdownRequest::Kind::Countdown;
    fuzz::check(countdown ? request.minutes >= 1 && request.minutes < 24 * 60
                          : request.minutes >= 0 && request.minutes < 24 * 60,
                "minutes of a day", input);

    const LocalDateTime now{2026, 12, 14, 21, 47, 30, 0};
    Counted actions;
    actions.sleepTaken = true;
    ShutdownTimer timer(actions);
    fuzz::check(timer.arm(request, now), "armed", input);
    const int minute = request.shutdownMinute(now);
    fuzz::check(actions.armedFor == shutdownTimeText(minute), "armed for the minute it reads",
                input);
    fuzz::check(actions.armedAction == request.action.value_or(ShutdownAction::PowerOff),
                "armed for the action it names", input);
    fuzz::check(actions.refused == 0, "no box for a request", input);
    // A day of the watcher's minutes from the next one: the sequence starts once, in that minute.
    for (int m = 1; m <= 24 * 60; ++m) {
        const int clock = (21 * 60 + 47 + m) % (24 * 60);
        timer.watcherTick({2026, 12, 14, clock / 60, clock % 60, 0, 0});
        const bool started = timer.stage() != ShutdownStage::Watching;
        fuzz::check(started == (clock == minute), "the sequence starts in the armed minute only",
                    input);
        if (started)
            break;
    }
    return 0;
}
