// The set-time text: nothing out of range is ever accepted, and what is accepted reads back the
// same from its canonical form.

#include "core/time_text.h"
#include "fuzz_check.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view typed = fuzz::asText(data, size);
    const auto time = parseTimeOfDay(typed);
    if (!time)
        return 0;
    fuzz::check(time->hour >= 0 && time->hour <= 23, "the hour is 0 to 23", typed);
    fuzz::check(time->minute >= 0 && time->minute <= 59, "the minute is 0 to 59", typed);
    fuzz::check(time->second >= 0 && time->second <= 59, "the second is 0 to 59", typed);
    fuzz::check(parseTimeOfDay(timeText(*time)) == time, "the canonical form reads the same",
                typed);
    return 0;
}
