// GNOME's settings listing: whatever the tool prints, the caret settings read from it are
// within what the toolkit can use or absent.

#include "core/caret_blink_settings.h"
#include "fuzz_check.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view listing = fuzz::asText(data, size);
    const auto settings = parseGnomeCaretBlink(listing);
    if (settings)
        fuzz::check(settings->timeout.count() > 0, "a timeout read is positive", listing);
    return 0;
}
