// A program of the tests' own that runs until its input ends: it shows a window titled with its
// argument, if one is given, says "ready" on its output, then reads its input to the end.

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc > 1)
        CreateWindowExW(0, L"STATIC", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &done, nullptr);
    char buffer[64];
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &done, nullptr) &&
           done > 0) {
    }
    return 0;
}
