/*
 * Writes a HandsSetup as eighteen text arguments and reads them back, field by field in one fixed
 * order that both lists share. It then rejects a setup whose window, picture, drawing area, scale,
 * line width or ratio cannot be used.
 */
#include "hands_setup.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace nuvra {

namespace {

template <typename Number> bool read(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks or '+', and for unsigned fields no '-', so "-1" as a
    // window fails; the whole text must be used, so "12px" fails.
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    if (error != std::errc() || stop != end)
        return false;
    if constexpr (std::is_floating_point_v<Number>)
        return std::isfinite(out);
    return true;
}

template <typename Number> std::string write(Number value) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back to the same value, so
    // a float survives the trip; a failure gives an empty text, which read refuses.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// One per field written by handsArguments; any other count is refused before a field is read.
constexpr std::size_t Count = 18;

} // namespace

std::vector<std::string> handsArguments(const HandsSetup& s) {
    return {write(s.window),
            write(s.background),
            write(s.innerLeft),
            write(s.innerTop),
            write(s.innerWidth),
            write(s.innerHeight),
            write(s.scale.x1),
            write(s.scale.y1),
            write(s.scale.x2),
            write(s.scale.y2),
            write(s.drawWidth),
            write(s.ratio),
            write(s.hands.hour.color),
            write(s.hands.hour.length),
            write(s.hands.minute.color),
            write(s.hands.minute.length),
            write(s.hands.second.color),
            write(s.hands.second.length)};
}

std::optional<HandsSetup> parseHandsArguments(const std::vector<std::string_view>& a) {
    if (a.size() != Count)
        return std::nullopt;
    HandsSetup s;
    const bool all = read(a[0], s.window) && read(a[1], s.background) && read(a[2], s.innerLeft) &&
                     read(a[3], s.innerTop) && read(a[4], s.innerWidth) &&
                     read(a[5], s.innerHeight) && read(a[6], s.scale.x1) &&
                     read(a[7], s.scale.y1) && read(a[8], s.scale.x2) && read(a[9], s.scale.y2) &&
                     read(a[10], s.drawWidth) && read(a[11], s.ratio) &&
                     read(a[12], s.hands.hour.color) && read(a[13], s.hands.hour.length) &&
                     read(a[14], s.hands.minute.color) && read(a[15], s.hands.minute.length) &&
                     read(a[16], s.hands.second.color) && read(a[17], s.hands.second.length);
    // A window, a picture, an area to draw in and a scale that maps onto it.
    if (!all || s.window == 0 || s.background == 0 || s.innerWidth <= 0 || s.innerHeight <= 0 ||
        s.scale.x1 == s.scale.x2 || s.scale.y1 == s.scale.y2 || s.drawWidth <= 0 ||
        s.drawWidth > 100 || s.ratio <= 0 || s.ratio > 16)
        return std::nullopt;
    return s;
}

} // namespace nuvra
