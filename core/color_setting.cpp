/*
 * Turns a hand's colour index into the text stored under its key and back, and decides from what
 * the key held at load whether the close writes a new text, using the other two functions.
 */
#include "color_setting.h"

#include <limits>

namespace nuvra {

std::string colorSettingText(short index) {
    // The index is negated as int so that -32768 has a positive counterpart: -3 gives "-3", 7
    // gives " 7".
    const std::string digits = std::to_string(index < 0 ? -static_cast<int>(index) : index);
    return (index < 0 ? "-" : " ") + digits;
}

ColorSettingValue parseColorSetting(std::string_view text) {
    if (text.empty())
        return {};
    const ColorSettingValue malformed{0, true};
    bool negative = false;
    if (text.front() == ' ' || text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return malformed;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return malformed;
        value = value * 10 + (c - '0');
        // The cap leaves room for 32768, which only a minus makes a short: " 32768" fails the
        // range check below, and "123456" stops here before long can overflow.
        if (value > 32768)
            return malformed;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
        return malformed;
    return {static_cast<short>(value), false};
}

std::optional<std::string> colorSettingToWrite(const StoredColorText& stored, short index) {
    if (!stored)
        return std::nullopt;
    const ColorSettingValue value = parseColorSetting(*stored);
    // A malformed text always parses to index 0, so this keeps the user's text only while the hand
    // still has 0.
    if (value.malformed && value.index == index)
        return std::nullopt;
    std::string text = colorSettingText(index);
    if (text == *stored)
        return std::nullopt;
    return text;
}

} // namespace nuvra
