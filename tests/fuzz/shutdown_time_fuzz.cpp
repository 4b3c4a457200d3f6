// The time box's shutdown time: what is accepted becomes an HH:MM the watcher can match (the
// clock's own HH:MM of some minute of the day), and normalises to itself.

#include "core/time_text.h"
#include "fuzz_check.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view typed = fuzz::asText(data, size);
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
