#pragma once

// The program's texts are UTF-8; Windows' own are UTF-16.

#include <cstddef>
#include <string>
#include <string_view>

namespace nuvra::win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// Puts UTF-8 text into a fixed-size text field of a Windows structure, terminated. Text too long
// for it is cut short, never between the two halves of a surrogate pair.
void copyToField(wchar_t* field, std::size_t capacity, std::string_view utf8);
template <std::size_t N> void copyToField(wchar_t (&field)[N], std::string_view utf8) {
    copyToField(field, N, utf8);
}

} // namespace nuvra::win32
