// The time box's shutdown time, driven through the shutdown timer over a day of the watcher's
// minutes: it arms exactly when it reads as a time of day or a countdown; an accepted time of day
// becomes an HH:MM the clock shows in exactly one minute, which is the one minute the sequence
// starts in; a day brings at most the two warnings; whatever the box holds while armed is reached
// only if it is the clock's own HH:MM.

#include "core/shutdown_request.h"
#include "core/shutdown_timer.h"
#include "core/time_text.h"
#include "counted_effects.h"
#include "fuzz_check.h"

#include <string>

using namespace nuvra;

namespace {

using Counted = fuzz::CountedEffects;

LocalDateTime minute(int m) {
    return {2026, 12, 12, m / 60, m % 60, 30, 0};
}

// Ticks the watcher through a day; returns the minutes in which the closing stage came.
int triggeredMinutes(ShutdownTimer& timer, std::string_view typed) {
    int triggered = 0;
    for (int m = 0; m < 24 * 60; ++m) {
        timer.watcherTick(minute(m));
        if (timer.timers().closingStage) {
            ++triggered;
            fuzz::check(shutdownTimeText(m) == *normalisedShutdownTime(typed),
                        "the sequence starts in the armed minute only", typed);
            timer.disarm();
            timer.arm(typed, minute(m));
        }
    }
    return triggered;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view typed = fuzz::asText(data, size);
    Counted actions;
    ShutdownTimer timer(actions);
    timer.arm(typed, minute(0));
    // Longer than any request, a text is refused whatever it holds.
    const auto normalised =
        typed.size() <= LongestRequestText ? normalisedShutdownTime(typed) : std::nullopt;
    const auto request = readShutdownRequest(typed).request;
    fuzz::check(timer.armed() == request.has_value(), "armed exactly for what reads as a request",
                typed);
    fuzz::check(!normalised || (request && request->kind == ShutdownRequest::Kind::TimeOfDay),
                "a time of day is armed as one", typed);
    if (normalised) {
        fuzz::check(actions.armedFor == *normalised, "armed for the normalised time", typed);
        const auto time = parseTimeOfDay(*normalised);
        fuzz::check(time.has_value(), "an accepted time reads as a time of day", typed);
        fuzz::check(timeText(*time).substr(0, 5) == *normalised,
                    "the clock shows exactly this HH:MM in that minute", typed);
        fuzz::check(normalisedShutdownTime(*normalised) == normalised, "normalising is stable",
                    typed);
        fuzz::check(triggeredMinutes(timer, typed) == 1, "exactly one armed minute a day", typed);
    }
    // The box edited to this text while armed: reached only if it is the clock's own HH:MM.
    Counted edited;
    ShutdownTimer watching(edited);
    watching.arm("00:00", minute(0));
    watching.shutdownTimeEdited(typed, minute(0));
    for (int m = 1; m < 24 * 60; ++m)
        watching.watcherTick(minute(m));
    fuzz::check(edited.warnings <= 2, "at most two warnings a day", typed);
    fuzz::check(watching.timers().closingStage == (normalised == typed && typed != "00:00"),
                "an edited text is reached only in the clock's own form", typed);
    return 0;
}
