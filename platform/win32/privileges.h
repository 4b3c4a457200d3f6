#pragma once

namespace nuvra::win32 {

// Windows gives a process the rights to shut down and to set the clock, when it gives them at
// all, switched off; a program switches on the one it is about to use. Returns 0 when the
// privilege is on, ERROR_NOT_ALL_ASSIGNED when the process token does not hold it (an ordinary
// user, or an administrator's program not run as administrator), or the error that stopped it.
unsigned long enablePrivilege(const wchar_t* name);

// Windows' names for them (SE_SHUTDOWN_NAME and SE_SYSTEMTIME_NAME, whose UTF-16 form the
// headers give only to programs built with UNICODE defined).
inline constexpr const wchar_t* ShutdownPrivilege = L"SeShutdownPrivilege";
inline constexpr const wchar_t* SystemTimePrivilege = L"SeSystemtimePrivilege";

} // namespace nuvra::win32
