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

// What a text box limited to `maxLength` characters (0: no limit) keeps of UTF-8 text: its first
// characters, whole; one outside the first plane counts once though UTF-16 takes two units.
std::string keptWithinMaxLength(std::string_view text, int maxLength);

} // namespace nuvra
