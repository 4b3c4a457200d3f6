#pragma once

#include <string>
#include <string_view>

namespace nuvra {

// The stored text of a hand color index: decimal digits after one blank for 0 and up, after a
// minus sign below 0 (" 7", " 12", " 0", "-3").
std::string colorSettingText(short index);

struct ColorSettingValue {
    short index = 0;
    bool malformed = false; // the text was neither empty nor a number in the stored form
};

// Reads a stored text back: an optional blank or sign followed by digits within the 16-bit
// range. An empty text (the key is absent) is 0 and not malformed; anything else gives 0 and
// is flagged, so the caller can say so once.
ColorSettingValue parseColorSetting(std::string_view text);

} // namespace nuvra
