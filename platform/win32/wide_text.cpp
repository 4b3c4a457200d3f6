/*
 * Converts between the program's UTF-8 and Windows' UTF-16 by calling each Win32 converter twice,
 * once to measure and once to fill, and copies text into fixed Windows fields through toWide.
 */
#include "wide_text.h"

#include <windows.h>

namespace nuvra::win32 {

std::wstring toWide(std::string_view utf8) {
    // A zero length makes the converter fail, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

void copyToField(wchar_t* field, std::size_t capacity, std::string_view utf8) {
    if (capacity == 0)
        return;
    const std::wstring wide = toWide(utf8);
    // Capacity counts the terminator. With capacity 4 and "ab" plus one surrogate pair (4 units),
    // length is 3, then the kept high surrogate is dropped, and the field holds "ab".
    std::size_t length = wide.size() < capacity ? wide.size() : capacity - 1;
    if (length < wide.size() && length > 0 && IS_HIGH_SURROGATE(wide[length - 1]))
        --length;
    wide.copy(field, length);
    field[length] = L'\0';
}

} // namespace nuvra::win32
