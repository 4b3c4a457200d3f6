/*
 * Picks GNOME's caret blink settings out of a gsettings listing, one "schema key value" line at a
 * time. Lines of other schemas, or lines without both spaces, are skipped. A key's later valid
 * line overrides an earlier one, and a result comes only when both keys were read.
 */
#include "caret_blink_settings.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace nuvra {

namespace {

constexpr std::string_view schema = "org.gnome.desktop.interface";

} // namespace

std::optional<CaretBlinkSettings> parseGnomeCaretBlink(std::string_view listing) {
    std::optional<bool> blinks;
    std::optional<long long> seconds;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        // "<schema> <key> <value>", the value in GVariant's text form.
        const size_t keyStart = line.find(' ');
        // The whole first word must equal the schema, so a longer schema name that merely begins
        // with it is skipped.
        if (keyStart == std::string_view::npos || line.substr(0, keyStart) != schema)
            continue;
        line.remove_prefix(keyStart + 1);
        const size_t valueStart = line.find(' ');
        if (valueStart == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, valueStart);
        const std::string_view value = line.substr(valueStart + 1);
        // Any value other than the bare words true and false leaves the earlier reading in place.
        if (key == "cursor-blink" && (value == "true" || value == "false")) {
            blinks = value == "true";
        } else if (key == "cursor-blink-timeout") {
            long long n = 0;
            // For example "10" gives ten seconds, while "10s", "0", "-1" and "3000000000" are
            // refused: the whole text must be one number from 1 to the int32 maximum.
            const auto [rest, error] =
                std::from_chars(value.data(), value.data() + value.size(), n);
            // GNOME's schema holds 1 to 2147483647; beyond it the milliseconds would overflow.
            if (error == std::errc() && rest == value.data() + value.size() && n > 0 &&
                n <= std::numeric_limits<std::int32_t>::max())
                seconds = n;
        }
    }
    if (!blinks || !seconds)
        return std::nullopt;
    return CaretBlinkSettings{*blinks, std::chrono::seconds(*seconds)};
}

} // namespace nuvra
