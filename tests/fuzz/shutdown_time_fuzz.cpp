// The time box's shutdown time: what is accepted becomes an HH:MM the watcher can match (the
// clock's own HH:MM of some minute of the day), and normalises to itself. Whatever the box
// holds, a day of the watcher's minutes brings at most the two warnings, and only for a text
// the watcher can match.

#include "core/shutdown_warnings.h"
#include "core/time_text.h"
#include "fuzz_check.h"

#include <cstdio>

using namespace nuvra;

namespace {

void checkWarnings(std::string_view watched) {
    ShutdownWarnings warnings;
    int shown = 0;
    auto count = [&](const ShutdownWarnings::Step& step) { shown += step.show.has_value(); };
    count(warnings.arm(watched, "00:00:30"));
    for (int minute = 1; minute < 24 * 60; ++minute) {
        char now[8];
        std::snprintf(now, sizeof now, "%02d:%02d", minute / 60, minute % 60);
        count(warnings.tick(watched, now));
    }
    fuzz::check(shown <= 2, "at most two warnings a day", watched);
    fuzz::check(shown == 0 || normalisedShutdownTime(watched) == watched,
                "warnings only for a time the watcher can match", watched);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view typed = fuzz::asText(data, size);
    checkWarnings(typed);
    const auto normalised = normalisedShutdownTime(typed);
    if (!normalised)
        return 0;
    const auto time = parseTimeOfDay(*normalised);
    fuzz::check(time.has_value(), "an accepted time reads as a time of day", typed);
    fuzz::check(timeText(*time).substr(0, 5) == *normalised,
                "the clock shows exactly this HH:MM in that minute", typed);
    fuzz::check(normalisedShutdownTime(*normalised) == normalised, "normalising is stable", typed);
    return 0;
}
