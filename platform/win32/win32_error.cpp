/*
 * Turns a Windows error code into a PlatformError whose message holds the action, the numeric code
 * and the system's own text, trimmed of its line ending.
 */
#include "win32_error.h"

#include "wide_text.h"

#include <windows.h>

namespace nuvra::win32 {

std::string systemMessage(unsigned long error) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, Windows allocates the text and stores its address in
    // buffer, hence the pointer-to-pointer cast and LocalFree.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return toUtf8(text);
}

PlatformError failure(const std::string& what, unsigned long error) {
    const std::string reason = systemMessage(error);
    // Code 87 with system text T reads "what: error 87 (T)"; without text the parentheses are left
    // out.
    return PlatformError(what + ": error " + std::to_string(error) +
                         (reason.empty() ? std::string() : " (" + reason + ")"));
}

PlatformError lastFailure(const std::string& what) {
    // GetLastError is read as the argument, before any call in systemMessage can change it.
    return failure(what, GetLastError());
}

} // namespace nuvra::win32
