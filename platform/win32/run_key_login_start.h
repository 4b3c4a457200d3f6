#pragma once

// The program started with the user's session on Windows: the text value "Nuvra" of
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, the quoted full path of
// nuvra.exe followed by " --autostart", which Explorer runs at logon. A value of that name is
// the program's own. Task Manager's Startup tab switches such a value off without removing it,
// with a mark of the same name in Explorer\StartupApproved\Run: a value switched off there is not
// enabled, enabling switches it on again by taking the mark away, and disabling removes both.
//
// Errors name the registry value and give Windows' code and reason, in Italian around them.

#include "platform/services/login_start.h"

#include <optional>
#include <string>

namespace nuvra::win32 {

inline constexpr const wchar_t* RunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* StartupApprovedRunKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr const wchar_t* RunValueName = L"Nuvra";

class RunKeyLoginStart : public LoginStart {
public:
    // `program`: the full path of the program the value starts; this running program's when not
    // given.
    explicit RunKeyLoginStart(std::optional<std::wstring> program = std::nullopt)
        : m_program(std::move(program)) {}

    bool enabled() override;
    void enable() override;
    void disable() override;

private:
    std::optional<std::wstring> m_program;
};

// What the Run value holds for `program`: its path in quotes, then the option.
std::wstring runCommand(const std::wstring& program);

} // namespace nuvra::win32
