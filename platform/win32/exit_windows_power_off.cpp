#include "exit_windows_power_off.h"

#include "privileges.h"
#include "win32_error.h"

#include <powrprof.h>
#include <reason.h>

#include <string>

namespace nuvra::win32 {

namespace {

// What the system's shutdown log records: a planned shutdown for no reason Windows lists.
constexpr DWORD PlannedShutdown =
    SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

// A call of powrprof.dll, loaded the first time one is needed; throws PlatformError when the DLL
// or the call is missing.
template <typename Function> Function* powrprof(const char* name) {
    static const HMODULE dll = LoadLibraryW(L"powrprof.dll");
    if (!dll)
        throw lastFailure("cannot load powrprof.dll");
    const FARPROC call = GetProcAddress(dll, name);
    if (!call)
        throw lastFailure(std::string("cannot find ") + name + " in powrprof.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(call));
}

} // namespace

ExitWindowsPowerOff::SleepCalls ExitWindowsPowerOff::powrprofCalls() {
    return {[](BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeEventsOff) {
                return powrprof<decltype(SetSuspendState)>("SetSuspendState")(hibernate, force,
                                                                              wakeEventsOff);
            },
            [] { return powrprof<decltype(IsPwrHibernateAllowed)>("IsPwrHibernateAllowed")(); }};
}

ExitWindowsPowerOff::ExitWindowsPowerOff(Diagnostics& diagnostics, ExitWindowsCall exitWindows,
                                         SleepCalls sleep, LockCall lock)
    : m_diagnostics(diagnostics), m_exitWindows(std::move(exitWindows)), m_sleep(std::move(sleep)),
      m_lock(std::move(lock)) {}

void ExitWindowsPowerOff::requestLogout() {
    if (!m_exitWindows(EWX_LOGOFF, PlannedShutdown))
        reportRefusal("log off", "ExitWindowsEx", GetLastError(), ERROR_SUCCESS);
}

bool ExitWindowsPowerOff::requestLock() {
    if (m_lock())
        return true;
    reportRefusal("lock the screen", "LockWorkStation", GetLastError(), ERROR_SUCCESS);
    return false;
}

void ExitWindowsPowerOff::exitWindows(UINT flags, const char* what) {
    // Without the privilege ExitWindowsEx refuses, and its refusal is the one worth reporting;
    // why the privilege could not be switched on is added to it.
    const DWORD privilege = enablePrivilege(ShutdownPrivilege);
    if (!m_exitWindows(flags, PlannedShutdown))
        reportRefusal(what, "ExitWindowsEx", GetLastError(), privilege);
}

bool ExitWindowsPowerOff::requestSleep(ShutdownAction action) {
    const bool hibernate = action == ShutdownAction::Hibernate;
    const DWORD privilege = enablePrivilege(ShutdownPrivilege);
    // No forcing: a program may still refuse, as when the user asks. Wake timers stay allowed.
    if (m_sleep.setSuspendState(hibernate, FALSE, FALSE))
        return true;
    reportRefusal(hibernate ? "hibernate the computer" : "suspend the computer", "SetSuspendState",
                  GetLastError(), privilege);
    return false;
}

bool ExitWindowsPowerOff::canHibernate() {
    try {
        return m_sleep.isHibernateAllowed();
    } catch (const PlatformError&) {
        return false; // no powrprof.dll: no hibernating either
    }
}

void ExitWindowsPowerOff::reportRefusal(const std::string& what, const char* call, DWORD error,
                                        DWORD privilege) {
    std::string report = "Windows did not " + what + ": " + failure(call, error).what();
    if (privilege != ERROR_SUCCESS)
        report +=
            std::string(" (") + failure("enabling the shutdown privilege", privilege).what() + ")";
    const auto elapsed = std::chrono::steady_clock::now() - m_since;
    if (const auto line = m_throttle.admit(
            report, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()))
        m_diagnostics.report(*line);
}

} // namespace nuvra::win32
