#pragma once

// Switches the computer off, restarts it or logs the user off with ExitWindowsEx: every program is
// asked to close, none is killed (one with unsaved work holds the shutdown up and Windows lets the
// user decide, as when the user shuts down), then Windows powers the machine off or restarts it.
// Suspends and hibernates with SetSuspendState from powrprof.dll, which is loaded only when first
// asked for, so that the program starts where it is missing. The shutdown privilege, which both
// need and Windows hands out switched off, is switched on first; the user of a desktop session
// holds it. Locks the screen with LockWorkStation. A refusal is told through Diagnostics, at most
// once per quiet period for the same reason, and nothing is retried here, since the caller asks
// again on its own.

#include "core/report_throttle.h"
#include "platform/services/diagnostics.h"
#include "platform/services/power_control.h"

#include <windows.h>

#include <chrono>
#include <functional>

namespace nuvra::win32 {

class ExitWindowsPowerOff : public PowerControl {
public:
    // Windows' ExitWindowsEx, or a stand-in with its signature and its way of failing (FALSE and
    // the thread's last error).
    using ExitWindowsCall = std::function<BOOL(UINT flags, DWORD reason)>;

    // powrprof.dll's calls, or stand-ins with their signatures (SetSuspendState fails as
    // ExitWindowsEx does); either throws PlatformError when the DLL or the call is missing.
    struct SleepCalls {
        std::function<BOOLEAN(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeEventsOff)>
            setSuspendState;
        std::function<BOOLEAN()> isHibernateAllowed;
    };
    static SleepCalls powrprofCalls();
    // Windows' LockWorkStation, or a stand-in that fails as it does.
    using LockCall = std::function<BOOL()>;

    explicit ExitWindowsPowerOff(Diagnostics& diagnostics,
                                 ExitWindowsCall exitWindows = ExitWindowsEx,
                                 SleepCalls sleep = powrprofCalls(),
                                 LockCall lock = LockWorkStation);

    // Ask for a planned power-off or restart and return; never throw.
    void requestPowerOff() override { exitWindows(EWX_POWEROFF, "switch the computer off"); }
    void requestReboot() override { exitWindows(EWX_REBOOT, "restart the computer"); }
    // Logging off needs no privilege: programs are asked to close as for a power-off.
    void requestLogout() override;
    // Returns once the screen is locked, or at once when Windows refused.
    bool requestLock() override;
    // Returns once the machine has woken again, or at once when Windows refused.
    bool requestSleep(ShutdownAction action) override;
    bool canHibernate() override;

private:
    void exitWindows(UINT flags, const char* what);
    void reportRefusal(const std::string& what, const char* call, DWORD error, DWORD privilege);

    Diagnostics& m_diagnostics;
    ExitWindowsCall m_exitWindows;
    SleepCalls m_sleep;
    LockCall m_lock;
    ReportThrottle m_throttle;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

} // namespace nuvra::win32
