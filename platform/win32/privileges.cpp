#include "privileges.h"

#include <windows.h>

namespace nuvra::win32 {

unsigned long enablePrivilege(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return GetLastError();
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    // AdjustTokenPrivileges sets the last error even when it succeeds: ERROR_NOT_ALL_ASSIGNED is
    // how it says that the token lacks the privilege.
    const DWORD error = GetLastError();
    CloseHandle(token);
    return error;
}

} // namespace nuvra::win32
