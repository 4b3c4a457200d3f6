#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuvra {

inline bool isUtf8ContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the UTF-8 character at `pos`; gives its length in bytes, or 0 for an invalid
// sequence (stray continuation byte, truncation, overlong form, surrogate, beyond U+10FFFF).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& character);

void appendUtf8(std::string& out, char32_t character);

// The first `count` characters of UTF-8 text, never splitting a character.
std::string firstCharacters(std::string_view text, int count);

} // namespace nuvra
