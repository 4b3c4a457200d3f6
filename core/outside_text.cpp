/*
 * Prepares text from outside the program for showing in a line, and escapes markup characters in
 * the program's own text. shownOutsideText decodes one character at a time, drops direction marks,
 * blanks control characters and counts only what it keeps.
 */
#include "outside_text.h"

#include "utf8.h"

namespace nuvra {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool turnsDirection(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string shownOutsideText(std::string_view text, std::size_t maxChars) {
    std::string shown;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, pos, c);
        // An undecodable byte moves on by one and shows as U+FFFD, so a bad sequence can never
        // stall the loop.
        pos += length ? length : 1;
        if (!length)
            c = 0xFFFD;
        if (turnsDirection(c))
            continue;
        // The ellipsis comes only when one more kept character follows: with maxChars 3, "abc"
        // stays whole and "abcd" becomes "abc…".
        if (chars == maxChars) {
            shown += "…";
            break;
        }
        appendUtf8(shown, isControl(c) ? U' ' : c);
        ++chars;
    }
    return shown;
}

std::string escapedMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace nuvra
