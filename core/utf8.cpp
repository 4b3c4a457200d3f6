/*
 * Decodes, encodes and truncates UTF-8 text by whole characters. decodeUtf8 reads one character at
 * a position and refuses malformed sequences, appendUtf8 writes a code point as one to four bytes,
 * and keptWithinMaxLength counts characters by their lead bytes so that a cut never splits one.
 */
#include "utf8.h"

namespace nuvra {

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& character) {
    // The caller must keep pos below text.size(), since the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isUtf8ContinuationByte(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    // The smallest value for each length refuses overlong forms: the two bytes C0 80 give 0, which
    // fits in one byte, so the call returns 0.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    character = value;
    return length;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Four bytes carry 21 bits: three in the lead byte and six in each continuation byte.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string keptWithinMaxLength(std::string_view text, int maxLength) {
    // Zero or a negative limit keeps the whole text.
    if (maxLength <= 0)
        return std::string(text);
    std::size_t end = 0;
    // Each pass takes one lead byte plus the continuation bytes after it, so a character of any
    // length counts once; with a limit of 2, "aé!" keeps "aé", three bytes.
    for (int n = 0; n < maxLength && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && isUtf8ContinuationByte(static_cast<unsigned char>(text[end])))
            ++end;
    }
    return std::string(text.substr(0, end));
}

} // namespace nuvra
