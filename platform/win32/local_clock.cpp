/*
 * Reads the local wall-clock time with GetLocalTime and copies its fields, down to milliseconds,
 * into a LocalDateTime.
 */
#include "local_clock.h"

#include <windows.h>

namespace nuvra::win32 {

LocalDateTime LocalClock::now() const {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear,   local.wMonth,  local.wDay,         local.wHour,
            local.wMinute, local.wSecond, local.wMilliseconds};
}

} // namespace nuvra::win32
