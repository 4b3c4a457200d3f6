// A stored hand color: a value that reads formats back to a text that reads to the same value;
// a malformed one reads as 0.

#include "core/color_setting.h"
#include "fuzz_check.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const ColorSettingValue value = parseColorSetting(text);
    if (value.malformed) {
        fuzz::check(value.index == 0, "a malformed value reads as 0", text);
        return 0;
    }
    const ColorSettingValue again = parseColorSetting(colorSettingText(value.index));
    fuzz::check(!again.malformed && again.index == value.index,
                "the value written back reads the same", text);
    return 0;
}
