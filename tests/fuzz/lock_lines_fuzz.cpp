// The lines a warning gains for other programs' locks: whatever a lock's owner and reason hold,
// each line is one line of valid UTF-8, with no mark that turns the text's direction, each field
// at most the cap long, and once escaped for the notification no markup at all.

#include "core/inhibitor_lines.h"
#include "core/outside_text.h"
#include "core/utf8.h"
#include "fuzz_check.h"

#include <string>

using namespace nuvra;

namespace {

std::size_t characters(std::string_view text, std::string_view input) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, pos, c);
        fuzz::check(length != 0, "valid UTF-8", input);
        fuzz::check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029,
                    "no control character, no line break", input);
        fuzz::check(c != 0x200E && c != 0x200F && !(c >= 0x202A && c <= 0x202E) &&
                        !(c >= 0x2066 && c <= 0x2069),
                    "no mark that turns the direction", input);
        pos += length;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t nul = input.find('\0');
    const std::string who(input.substr(0, nul));
    const std::string why(nul == std::string_view::npos ? "" : input.substr(nul + 1));
    const std::size_t whoShown = characters(shownOutsideText(who), input);
    const std::size_t whyShown = characters(shownOutsideText(why), input);
    fuzz::check(whoShown <= OutsideFieldChars + 1 && whyShown <= OutsideFieldChars + 1,
                "each field at most the cap, and its ellipsis", input);
    const auto lines = inhibitorLines({{"shutdown", who, why, "block"}}, ShutdownAction::PowerOff);
    fuzz::check(lines.size() == 1, "one line for one lock", input);
    const std::size_t shown = characters(lines[0], input);
    fuzz::check(shown <= 16 + 2 * (OutsideFieldChars + 1) + 3, "the line is cut", input);
    const std::string escaped = escapedMarkup(lines[0]);
    fuzz::check(escaped.find('<') == std::string::npos && escaped.find('>') == std::string::npos,
                "no markup in the notification", input);
    return 0;
}
