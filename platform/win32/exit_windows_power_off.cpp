#include "exit_windows_power_off.h"

#include "privileges.h"
#include "win32_error.h"

#include <reason.h>

namespace nuvra::win32 {

namespace {

// What the system's shutdown log records: a planned shutdown for no reason Windows lists.
constexpr DWORD PlannedShutdown =
    SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

} // namespace

ExitWindowsPowerOff::ExitWindowsPowerOff(Diagnostics& diagnostics, ExitWindowsCall exitWindows)
    : m_diagnostics(diagnostics), m_exitWindows(std::move(exitWindows)) {}

void ExitWindowsPowerOff::requestPowerOff() {
    // Without the privilege ExitWindowsEx refuses, and its refusal is the one worth reporting;
    // why the privilege could not be switched on is added to it.
    const DWORD privilege = enablePrivilege(ShutdownPrivilege);
    if (m_exitWindows(EWX_POWEROFF, PlannedShutdown))
        return;
    std::string report = std::string("nuvra: Windows did not switch the computer off: ") +
                         failure("ExitWindowsEx", GetLastError()).what();
    if (privilege != ERROR_SUCCESS)
        report +=
            std::string(" (") + failure("enabling the shutdown privilege", privilege).what() + ")";
    const auto elapsed = std::chrono::steady_clock::now() - m_since;
    if (const auto line = m_throttle.admit(
            report, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()))
        m_diagnostics.report(*line);
}

} // namespace nuvra::win32
