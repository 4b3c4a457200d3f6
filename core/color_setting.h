#pragma once

#include <optional>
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

// What a hand's key held when the window loaded: its text (empty when absent), or nothing when
// the settings could not be read at all.
using StoredColorText = std::optional<std::string>;

// The text the close writes under a hand's key for `index`, or nothing when the key is to be
// left exactly as it is: when it already holds that text, when it holds a text that is not a
// color number and the hand still has the 0 it was drawn with for it (the user's text is theirs
// to mend), or when the settings could not be read (a blind write could lose what is there).
std::optional<std::string> colorSettingToWrite(const StoredColorText& stored, short index);

} // namespace nuvra
