// Arms the real nuvra.exe for the current minute, then takes the keyboard focus with a window
// of its own, as a user who has gone on working, and writes each key that window receives to
// the file named by its argument. Nothing is simulated: the keys come through SendInput and the
// power-off through ExitWindowsEx, which under Wine ends the Wine session, this program with
// it. So run it only in a Wine session of its own (see armed_session_end.sh).
//
// The file gets "armed" once nuvra.exe is armed, a line per key, and "timeout" if the session
// was still there after 40 s.

#include "nuvra_exe.h"
#include "outside_window.h"

#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

std::FILE* g_record = nullptr;

void record(const char* line) {
    std::fputs(line, g_record);
    std::fputc('\n', g_record);
    std::fflush(g_record);
}

LRESULT CALLBACK recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        char line[64];
        std::snprintf(line, sizeof line, "%s 0x%02X%s",
                      message == WM_SYSKEYDOWN ? "syskeydown" : "keydown",
                      static_cast<unsigned>(wParam), (lParam & (1 << 29)) ? " alt" : "");
        record(line);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeRecorderWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = recorderProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NuvraTestRecorder";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"NuvraTestRecorder", L"Altra finestra",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace nuvra::test;
    if (argc != 2 || !(g_record = _wfopen(argv[1], L"wb")))
        return 2;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (now.wSecond >= 40) {
        Sleep(static_cast<DWORD>((61 - now.wSecond) * 1000));
        GetLocalTime(&now);
    }

    NuvraExe nuvra;
    HWND clock = nuvra.waitForWindow(15s);
    if (!clock) {
        record(("no window: " + nuvra.outputs()).c_str());
        return 1;
    }
    const ClockControls controls = controlsOf(clock);
    wchar_t minute[8];
    std::swprintf(minute, 8, L"%02u:%02u", now.wHour, now.wMinute);
    HWND recorder = makeRecorderWindow();
    SendMessageW(controls.shutdownTime, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(minute));
    click(shownButton(controls, L"Attiva"));
    if (!waitForText(clock, std::wstring(L"Spengo alle ") + minute, 5s)) {
        record("not armed");
        return 1;
    }
    SetForegroundWindow(recorder);
    SetFocus(recorder);
    record("armed");

    const ULONGLONG until = GetTickCount64() + 40000;
    MSG message;
    while (GetTickCount64() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    record("timeout");
    return 1;
}
