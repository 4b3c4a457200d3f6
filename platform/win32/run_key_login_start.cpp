/*
 * Turns start at logon on and off through the program's value in the per-user Run key and the
 * matching mark under StartupApproved\Run. readValue fetches a value's type and bytes from either
 * key, enabled() weighs the two, enable() writes the quoted command and then removes any mark, and
 * disable() removes both. Every registry failure becomes a PlatformError whose message the text
 * helpers assemble from the value's name and Windows' code and reason.
 */
#include "run_key_login_start.h"

#include "core/autostart_entry.h"
#include "core/italian_texts.h"
#include "open_registry_key.h"
#include "wide_text.h"
#include "win32_error.h"

#include <windows.h>

#include <vector>

namespace nuvra::win32 {

namespace {

// Both keys hold the value under the same name, so messages differ only in the key path.
std::string valueNamed(const wchar_t* keyPath) {
    return text::registryValueNamed(toUtf8(RunValueName), "HKEY_CURRENT_USER\\" + toUtf8(keyPath));
}

std::string reason(LSTATUS status) {
    const auto code = static_cast<unsigned long>(status);
    return text::windowsError(code, systemMessage(code));
}

// The value's bytes and type; nothing when there is no such value (or no key).
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
std::optional<RawValue> readValue(const wchar_t* keyPath) {
    OpenRegistryKey key;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, key.out());
    // A missing key means there is no value; any other failure to open skips the loop below and is
    // thrown after it with its status.
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    RawValue value;
    // The value may change size between asking and reading; ask again until it fits.
    while (status == ERROR_SUCCESS) {
        DWORD size = static_cast<DWORD>(value.data.size());
        status = RegQueryValueExW(key.get(), RunValueName, nullptr, &value.type,
                                  value.data.empty() ? nullptr : value.data.data(), &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        // Success with an empty buffer and a nonzero size only reported the size; the buffer grows
        // and the query repeats, as it also does when the value grew in between.
        if (status == ERROR_MORE_DATA ||
            (status == ERROR_SUCCESS && value.data.empty() && size > 0)) {
            value.data.resize(size);
            status = ERROR_SUCCESS;
            continue;
        }
        if (status == ERROR_SUCCESS) {
            value.data.resize(size);
            return value;
        }
    }
    throw PlatformError(text::cannotRead(valueNamed(keyPath), reason(status)));
}

void removeValue(const wchar_t* keyPath) {
    // Deletes by path without opening the key first; a value or key that is already gone counts as
    // removed.
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, keyPath, RunValueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        throw PlatformError(text::cannotRemove(valueNamed(keyPath), reason(status)));
}

std::wstring runningProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw PlatformError(text::programPathUnknown(reason(GetLastError())));
        // A length equal to the buffer size means the path was cut short, so the buffer doubles
        // from MAX_PATH (260) to 520, and so on, until the path fits.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::wstring runCommand(const std::wstring& program) {
    // A Windows path never holds a quote, so the quotes alone keep its blanks in one argument.
    return L"\"" + program + L"\" " + toWide(AutostartOption);
}

bool RunKeyLoginStart::enabled() {
    const auto run = readValue(RunKeyPath);
    // Explorer runs a text, and an empty one is nothing to run.
    if (!run || (run->type != REG_SZ && run->type != REG_EXPAND_SZ) ||
        run->data.size() < 2 * sizeof(wchar_t))
        return false;
    // Task Manager's mark: its first byte odd when switched off (0x03, 0x07).
    const auto approved = readValue(StartupApprovedRunKeyPath);
    // No mark, a mark of another type or an empty mark all leave the value enabled.
    return !approved || approved->type != REG_BINARY || approved->data.empty() ||
           (approved->data.front() & 1) == 0;
}

void RunKeyLoginStart::enable() {
    const std::wstring command = runCommand(m_program ? *m_program : runningProgram());
    OpenRegistryKey key;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.out(), nullptr);
    if (status == ERROR_SUCCESS)
        status = RegSetValueExW(key.get(), RunValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw PlatformError(text::cannotWrite(valueNamed(RunKeyPath), reason(status)));
    // This runs only after a successful write: a failed write throws first and leaves any mark in
    // place.
    removeValue(StartupApprovedRunKeyPath);
}

void RunKeyLoginStart::disable() {
    // Both removals accept a value that is already absent; if the first one throws, the mark
    // stays.
    removeValue(RunKeyPath);
    removeValue(StartupApprovedRunKeyPath);
}

} // namespace nuvra::win32
