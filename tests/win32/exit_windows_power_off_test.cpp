#include "platform/win32/exit_windows_power_off.h"
#include "platform/win32/win32_error.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <reason.h>

#include <string>
#include <vector>

// ExitWindowsEx itself ends the whole Wine session it runs in, so here it is stood in for; the
// real call is made in a session of its own by exit_windows_session_check.sh.

namespace nuvra::win32 {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Keeps each reported line so tests can compare the whole list, including checking that it is
// empty.
class RecordingDiagnostics final : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

struct ExitWindowsRequest {
    UINT flags;
    DWORD reason;
    bool shutdownPrivilegeOn;
};

// Whether the process token has the shutdown privilege switched on now.
bool shutdownPrivilegeOn() {
    // Returns false when the token cannot be opened, the same answer as when the privilege is off.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    PRIVILEGE_SET wanted{};
    wanted.PrivilegeCount = 1;
    // With a single privilege, ALL_NECESSARY makes `on` true only if that privilege is enabled in
    // the token.
    wanted.Control = PRIVILEGE_SET_ALL_NECESSARY;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &wanted.Privilege[0].Luid);
    BOOL on = FALSE;
    PrivilegeCheck(token, &wanted, &on);
    CloseHandle(token);
    return on;
}

void switchShutdownPrivilegeOff() {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
    // Value-initialized, so Privileges[0].Attributes is zero, and AdjustTokenPrivileges disables
    // the privilege rather than enabling it.
    TOKEN_PRIVILEGES off{};
    off.PrivilegeCount = 1;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &off.Privileges[0].Luid);
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &off, 0, nullptr, nullptr));
    CloseHandle(token);
}

// Stands in for ExitWindowsEx, answering with `error` (0: accepted) and recording each request.
ExitWindowsPowerOff::ExitWindowsCall standIn(std::vector<ExitWindowsRequest>& requests,
                                             DWORD error) {
    // `requests` is captured by reference and must outlive the ExitWindowsPowerOff holding this
    // call; the last error is set so that the class's report can quote it, as the expected
    // messages with the error number show.
    return [&requests, error](UINT flags, DWORD reason) {
        requests.push_back({flags, reason, shutdownPrivilegeOn()});
        SetLastError(error);
        return error == ERROR_SUCCESS;
    };
}

TEST(ExitWindowsPowerOffTest, AsksForAPlannedPowerOffOrRestartWithTheShutdownPrivilegeOn) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop drive both requestPowerOff and requestReboot against
        // their expected EWX flag.
        void (ExitWindowsPowerOff::*request)();
        UINT flag;
    };
    const Case cases[] = {{"power-off", &ExitWindowsPowerOff::requestPowerOff, EWX_POWEROFF},
                          {"restart", &ExitWindowsPowerOff::requestReboot, EWX_REBOOT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched off before every case, so the privilege cannot carry over from the previous
        // case and make the check below pass on its own.
        switchShutdownPrivilegeOff();
        ASSERT_FALSE(shutdownPrivilegeOn());
        RecordingDiagnostics diagnostics;
        std::vector<ExitWindowsRequest> requests;
        ExitWindowsPowerOff powerOff(diagnostics, standIn(requests, ERROR_SUCCESS));

        (powerOff.*c.request)();

        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].shutdownPrivilegeOn);
        // Only the power-off/reboot bits are compared, so other flags the class adds do not fail
        // this check.
        EXPECT_EQ(requests[0].flags & (EWX_POWEROFF | EWX_REBOOT), c.flag);
        // Programs are asked to close, never killed: unsaved work holds the shutdown up instead.
        EXPECT_EQ(requests[0].flags & (EWX_FORCE | EWX_FORCEIFHUNG), 0u);
        EXPECT_NE(requests[0].reason & SHTDN_REASON_FLAG_PLANNED, 0u);
        EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
    }
}

TEST(ExitWindowsPowerOffTest, ARefusalIsReportedOnceAndTheNextCallAsksAgain) {
    for (const DWORD error :
         {ERROR_PRIVILEGE_NOT_HELD, ERROR_SHUTDOWN_IN_PROGRESS, ERROR_NOT_READY}) {
        SCOPED_TRACE(error);
        RecordingDiagnostics diagnostics;
        std::vector<ExitWindowsRequest> requests;
        ExitWindowsPowerOff powerOff(diagnostics, standIn(requests, error));

        // Both calls are refused with the same error; two recorded requests with one line show
        // that a refusal does not stop the next attempt and that the repeat is not reported again.
        EXPECT_NO_THROW(powerOff.requestPowerOff());
        EXPECT_NO_THROW(powerOff.requestPowerOff());

        EXPECT_EQ(requests.size(), 2u);
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_EQ(diagnostics.lines[0],
                  "Windows did not switch the computer off: ExitWindowsEx: error " +
                      std::to_string(error) + " (" + systemMessage(error) + ")");
    }
}

// Logging off asks programs to close as a power-off does; locking returns whether it was taken.
TEST(ExitWindowsPowerOffTest, LogsOffAndLocksTheScreenTheWindowsWay) {
    RecordingDiagnostics diagnostics;
    std::vector<ExitWindowsRequest> requests;
    int locks = 0;
    bool lockTaken = true;
    ExitWindowsPowerOff powerOff(diagnostics, standIn(requests, ERROR_SUCCESS),
                                 ExitWindowsPowerOff::powrprofCalls(), [&] {
                                     ++locks;
                                     // ERROR_ACCESS_DENIED (5) is set even on the successful lock,
                                     // so the single expected line shows that only a FALSE result
                                     // gets reported.
                                     SetLastError(ERROR_ACCESS_DENIED);
                                     return lockTaken ? TRUE : FALSE;
                                 });

    powerOff.requestLogout();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].flags, static_cast<UINT>(EWX_LOGOFF));
    EXPECT_TRUE(powerOff.requestLock());
    lockTaken = false;
    EXPECT_FALSE(powerOff.requestLock());

    EXPECT_EQ(locks, 2);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0],
                StartsWith("Windows did not lock the screen: LockWorkStation: error 5"));
}

TEST(ExitWindowsPowerOffTest, ARefusedRestartSaysSo) {
    RecordingDiagnostics diagnostics;
    std::vector<ExitWindowsRequest> requests;
    ExitWindowsPowerOff powerOff(diagnostics, standIn(requests, ERROR_NOT_READY));
    powerOff.requestReboot();
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0],
                StartsWith("Windows did not restart the computer: ExitWindowsEx: error"));
}

struct SuspendRequest {
    // BOOLEAN fields in SetSuspendState's own argument order, compared whole through the defaulted
    // operator== (C++20).
    BOOLEAN hibernate, force, wakeEventsOff;
    bool shutdownPrivilegeOn;
    bool operator==(const SuspendRequest&) const = default;
};

// Stands in for powrprof.dll: SetSuspendState answers with `error` (0: accepted), recording each
// request; IsPwrHibernateAllowed answers `hibernateAllowed`.
ExitWindowsPowerOff::SleepCalls sleepStandIn(std::vector<SuspendRequest>& requests, DWORD error,
                                             BOOLEAN hibernateAllowed = TRUE) {
    // The first lambda stands in for SetSuspendState, the second for IsPwrHibernateAllowed, in the
    // order SleepCalls takes them.
    return {[&requests, error](BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeEventsOff) {
                requests.push_back({hibernate, force, wakeEventsOff, shutdownPrivilegeOn()});
                SetLastError(error);
                return static_cast<BOOLEAN>(error == ERROR_SUCCESS);
            },
            [hibernateAllowed] { return hibernateAllowed; }};
}

TEST(ExitWindowsPowerOffTest, SuspendsAndHibernatesWithSetSuspendStateUnforced) {
    struct Case {
        ShutdownAction action;
        BOOLEAN hibernate;
    };
    for (const Case& c :
         {Case{ShutdownAction::Suspend, FALSE}, {ShutdownAction::Hibernate, TRUE}}) {
        SCOPED_TRACE(c.hibernate);
        switchShutdownPrivilegeOff();
        RecordingDiagnostics diagnostics;
        std::vector<ExitWindowsRequest> exits;
        std::vector<SuspendRequest> requests;
        ExitWindowsPowerOff powerOff(diagnostics, standIn(exits, ERROR_SUCCESS),
                                     sleepStandIn(requests, ERROR_SUCCESS));

        EXPECT_TRUE(powerOff.requestSleep(c.action));

        // Expected: hibernate as the case asks, force and wake-events-off both FALSE, and the
        // shutdown privilege on during the call.
        EXPECT_EQ(requests, (std::vector<SuspendRequest>{{c.hibernate, FALSE, FALSE, true}}));
        // An empty exits list shows that sleeping does not go through ExitWindowsEx.
        EXPECT_TRUE(exits.empty());
        EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
    }
}

TEST(ExitWindowsPowerOffTest, ARefusedSuspendIsFalseAndReportedOnce) {
    RecordingDiagnostics diagnostics;
    std::vector<ExitWindowsRequest> exits;
    std::vector<SuspendRequest> requests;
    ExitWindowsPowerOff powerOff(diagnostics, standIn(exits, ERROR_SUCCESS),
                                 sleepStandIn(requests, ERROR_ACCESS_DENIED));

    // Two refusals, two calls recorded, one line: the same once-only reporting as for
    // ExitWindowsEx.
    EXPECT_FALSE(powerOff.requestSleep(ShutdownAction::Hibernate));
    EXPECT_FALSE(powerOff.requestSleep(ShutdownAction::Hibernate));

    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(
        diagnostics.lines,
        std::vector<std::string>{"Windows did not hibernate the computer: SetSuspendState: error " +
                                 std::to_string(ERROR_ACCESS_DENIED) + " (" +
                                 systemMessage(ERROR_ACCESS_DENIED) + ")"});
}

TEST(ExitWindowsPowerOffTest, CanHibernateIsWhatIsPwrHibernateAllowedSays) {
    RecordingDiagnostics diagnostics;
    std::vector<ExitWindowsRequest> exits;
    std::vector<SuspendRequest> requests;
    // diagnostics, exits and requests are shared across iterations; each iteration builds its own
    // object with a different IsPwrHibernateAllowed answer.
    for (const BOOLEAN allowed : {TRUE, FALSE}) {
        ExitWindowsPowerOff powerOff(diagnostics, standIn(exits, ERROR_SUCCESS),
                                     sleepStandIn(requests, ERROR_SUCCESS, allowed));
        EXPECT_EQ(powerOff.canHibernate(), allowed == TRUE);
    }
    // Without powrprof.dll there is no hibernating.
    ExitWindowsPowerOff missing(
        diagnostics, standIn(exits, ERROR_SUCCESS),
        {[](BOOLEAN, BOOLEAN, BOOLEAN) -> BOOLEAN { throw PlatformError("no powrprof.dll"); },
         []() -> BOOLEAN { throw PlatformError("no powrprof.dll"); }});
    // canHibernate turns the PlatformError into false, while requestSleep below lets the same
    // error out to the caller.
    EXPECT_FALSE(missing.canHibernate());
    EXPECT_THROW(missing.requestSleep(ShutdownAction::Suspend), PlatformError);
}

// The real DLL is found and asked; SetSuspendState itself is never called here.
TEST(ExitWindowsPowerOffTest, PowrprofIsLoadedWhenAskedWhetherItCanHibernate) {
    RecordingDiagnostics diagnostics;
    ExitWindowsPowerOff powerOff(diagnostics, [](UINT, DWORD) -> BOOL { return FALSE; });
    EXPECT_NO_THROW(powerOff.canHibernate());
    // A non-null module handle shows that canHibernate loaded powrprof.dll into this process.
    EXPECT_NE(GetModuleHandleW(L"powrprof.dll"), nullptr);
}

} // namespace
} // namespace nuvra::win32
