#include "local_time_setter.h"

#include "privileges.h"
#include "win32_error.h"

#include <windows.h>

namespace nuvra::win32 {

std::string setTimeRefusalReason(unsigned long error) {
    if (error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_NOT_ALL_ASSIGNED)
        return AdministratorNeededReason;
    const std::string words = systemMessage(error);
    return OtherRefusalReason + std::string("errore ") + std::to_string(error) +
           (words.empty() ? std::string() : " (" + words + ")");
}

void LocalTimeSetter::setSystemTime(const TimeOfDay& time) {
    if (const DWORD privilege = enablePrivilege(SystemTimePrivilege); privilege != ERROR_SUCCESS)
        throw SetTimeRefused(setTimeRefusalReason(privilege));

    SYSTEMTIME local{};
    GetLocalTime(&local);
    local.wHour = static_cast<WORD>(time.hour);
    local.wMinute = static_cast<WORD>(time.minute);
    local.wSecond = static_cast<WORD>(time.second);
    local.wMilliseconds = 0;
    // SetLocalTime converts with the daylight-saving offset in force before the change; when the
    // new time lies on the other side of a change of offset, a second call converts it with the
    // offset of the new time, as Windows' documentation advises.
    for (int call = 0; call < 2; ++call) {
        if (!SetLocalTime(&local))
            throw SetTimeRefused(setTimeRefusalReason(GetLastError()));
    }
}

} // namespace nuvra::win32
