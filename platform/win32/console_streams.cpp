// The program is a GUI-subsystem executable: Windows starts it without a console, and its
// standard streams lead nowhere unless whoever started it redirected them. For --help and
// --version to be seen when typed in a console, the streams that lead nowhere are connected to
// the console of the parent process, when it has one. Its prompt has already come back by then
// (the console does not wait for a GUI program), so the text appears after it.

#include "console_stream_buffer.h"
#include "platform/platform.h"

#include <windows.h>

#include <iostream>

namespace nuvra {

namespace {

// A pipe, a file or a console handed down by the parent: the C library already writes there.
bool leadsSomewhere(DWORD stream) {
    HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void connectStandardStreams() {
    const bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errors = leadsSomewhere(STD_ERROR_HANDLE);
    if (output && errors)
        return;
    // ERROR_ACCESS_DENIED: this process has a console already, as Wine gives its GUI programs
    // their parent's. Without any console there is nowhere to write.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return;
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    // The streams are switched over rather than the C library's stdout reopened: a stdout that
    // started without a handle cannot be reopened under every C library (Wine's refuses), and
    // WriteConsoleW shows the Italian texts right in any code page. The buffer is never freed:
    // the streams are flushed once more while the program's static objects are destroyed.
    auto* buffer = new win32::ConsoleStreamBuffer(console);
    if (!output) {
        SetStdHandle(STD_OUTPUT_HANDLE, console);
        std::cout.rdbuf(buffer);
        std::cout.clear();
    }
    if (!errors) {
        SetStdHandle(STD_ERROR_HANDLE, console);
        std::cerr.rdbuf(buffer);
        std::clog.rdbuf(buffer);
        std::cerr.clear();
        std::clog.clear();
    }
}

} // namespace nuvra
