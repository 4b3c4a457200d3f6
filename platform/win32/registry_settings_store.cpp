/*
 * Stores per-user text settings as REG_SZ values, one value per key, under HKEY_CURRENT_USER in
 * the key that settingsKeyPath builds from the application and section. readSetting opens that key
 * for querying only, sizes and fetches the value in a loop, requires REG_SZ and converts the
 * UTF-16 bytes to UTF-8. writeSetting creates the key when needed and sets the value together with
 * its terminating NUL. Every failure message is phrased around valueWhere, so reads, writes and
 * location() all name a value the same way.
 */
#include "registry_settings_store.h"

#include "open_registry_key.h"
#include "platform/services/platform_error.h"
#include "wide_text.h"
#include "win32_error.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace nuvra::win32 {

namespace {

// Only reached for a type other than REG_SZ, so that type has no case here; a number not listed,
// say 99, comes out as "type 99".
std::string typeName(DWORD type) {
    switch (type) {
    case REG_NONE:
        return "REG_NONE";
    case REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case REG_BINARY:
        return "REG_BINARY";
    case REG_DWORD:
        return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN:
        return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK:
        return "REG_LINK";
    case REG_MULTI_SZ:
        return "REG_MULTI_SZ";
    case REG_QWORD:
        return "REG_QWORD";
    default:
        return "type " + std::to_string(type);
    }
}

// "Hcolor in HKEY_CURRENT_USER\Software\Vantor\Hands": the words every error uses.
std::string valueWhere(const std::wstring& path, const std::string& key) {
    return "the value " + key + " of the registry key HKEY_CURRENT_USER\\" + toUtf8(path);
}

[[noreturn]] void failReading(const std::wstring& path, const std::string& key,
                              const std::string& reason) {
    throw PlatformError("cannot read " + valueWhere(path, key) + ": " + reason);
}

// Windows' status code is passed to failure, which builds the exception thrown here.
[[noreturn]] void failReading(const std::wstring& path, const std::string& key, LSTATUS error) {
    throw failure("cannot read " + valueWhere(path, key), static_cast<unsigned long>(error));
}

} // namespace

std::string RegistrySettingsStore::location(const std::string& app, const std::string& section,
                                            const std::string& key) const {
    return valueWhere(settingsKeyPath(app, section), key);
}

std::wstring settingsKeyPath(const std::string& app, const std::string& section) {
    return L"Software\\" + toWide(app) + L"\\" + toWide(section);
}

std::string RegistrySettingsStore::readSetting(const std::string& app, const std::string& section,
                                               const std::string& key) {
    const std::wstring path = settingsKeyPath(app, section);
    OpenRegistryKey open;
    // The key is opened rather than created, so a missing key reads as empty text and leaves the
    // registry untouched.
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, open.out());
    if (status == ERROR_FILE_NOT_FOUND)
        return {};
    if (status != ERROR_SUCCESS)
        failReading(path, key, status);

    const std::wstring name = toWide(key);
    // The value may change size between asking and reading; ask again until it fits.
    std::vector<BYTE> data;
    DWORD type = REG_NONE;
    // For example, the first pass with an empty buffer fetches no data and learns a size of 12.
    // The buffer grows to 12 bytes, and the second pass fills it and ends the loop. A value of
    // size 0 ends the loop on the first pass with empty data.
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(open.get(), name.c_str(), nullptr, &type,
                                  data.empty() ? nullptr : data.data(), &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return {};
        // Success with an empty buffer and a nonzero size only reported the size, so it is treated
        // like a buffer that was too small.
        if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.empty() && size > 0)) {
            data.resize(size);
            continue;
        }
        if (status != ERROR_SUCCESS)
            failReading(path, key, status);
        data.resize(size);
        break;
    }
    if (type != REG_SZ)
        failReading(path, key, "it holds " + typeName(type) + " data, not text (REG_SZ)");

    // The byte count is divided by the size of wchar_t, which drops an odd trailing byte; 12 bytes
    // give 6 characters, the last of them the NUL that is removed below, leaving 5.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    // A REG_SZ value normally ends in one terminating NUL, which is not part of the text.
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return toUtf8(text);
}

void RegistrySettingsStore::writeSetting(const std::string& app, const std::string& section,
                                         const std::string& key, const std::string& value) {
    const std::wstring path = settingsKeyPath(app, section);
    OpenRegistryKey open;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, open.out(), nullptr);
    if (status == ERROR_SUCCESS) {
        const std::wstring text = toWide(value);
        // The size counts the terminating NUL, so "abc" is stored as (3+1)*2 = 8 bytes.
        const DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        status = RegSetValueExW(open.get(), toWide(key).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()), size);
    }
    if (status != ERROR_SUCCESS)
        throw failure("cannot save " + valueWhere(path, key), static_cast<unsigned long>(status));
}

} // namespace nuvra::win32
