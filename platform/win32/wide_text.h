#pragma once

// The program's texts are UTF-8; Windows' own are UTF-16.

#include <string>
#include <string_view>

namespace nuvra::win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

} // namespace nuvra::win32
