// Asks Windows to switch off through ExitWindowsPowerOff, then waits with a window open for the
// session to end; run only by exit_windows_session_check.sh, in a Wine session of its own.
// With --bystander it only waits, standing for the other programs of the session.

#include "platform/runtime/stderr_diagnostics.h"
#include "platform/win32/exit_windows_power_off.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Far longer than Wine takes to end a session; the checking script gives up before.
constexpr DWORD WaitLimitMs = 90000;

const char* g_name = "requester";

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        std::printf("%s: asked whether the session may end\n", g_name);
        std::fflush(stdout);
        return TRUE;
    }
    if (message == WM_ENDSESSION && wParam) {
        std::printf("%s: the session is ending\n", g_name);
        std::fflush(stdout);
        ExitProcess(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    const bool bystander = argc > 1 && std::string(argv[1]) == "--bystander";
    if (bystander)
        g_name = "bystander";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NuvraSessionProbe";
    RegisterClassW(&windowClass);
    // A top-level window, hidden: the session's end is announced to top-level windows.
    CreateWindowExW(0, L"NuvraSessionProbe", L"Nuvra", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                    nullptr, GetModuleHandleW(nullptr), nullptr);
    std::printf("%s: waiting\n", g_name);
    std::fflush(stdout);

    if (!bystander) {
        nuvra::StderrDiagnostics diagnostics;
        nuvra::win32::ExitWindowsPowerOff powerOff(diagnostics);
        powerOff.requestPowerOff();
        std::printf("%s: power-off requested\n", g_name);
        std::fflush(stdout);
    }

    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < WaitLimitMs; elapsed = GetTickCount() - start) {
        MsgWaitForMultipleObjectsEx(0, nullptr, WaitLimitMs - elapsed, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    std::printf("%s: the session did not end\n", g_name);
    return 1;
}
