#pragma once

// The marker that follows keys the typer waits for, in the same input stream: once it has been
// taken from the queue, every key before it has been too.

#include <windows.h>

namespace nuvra::win32 {

// One Windows leaves unassigned, sent as a lone key release, which no window acts on.
inline constexpr WORD KeyMarkerVirtualKey = 0xE8;

// The marker's `tag`, its extra information, tells one waiting call's marker from another's.
inline INPUT keyMarkerInput(ULONG_PTR tag) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = KeyMarkerVirtualKey;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = tag;
    return input;
}

// Whether `message`, the one this thread took last, is the marker with `tag`.
inline bool isKeyMarker(const MSG& message, ULONG_PTR tag) {
    return (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) &&
           message.wParam == KeyMarkerVirtualKey &&
           GetMessageExtraInfo() == static_cast<LPARAM>(tag);
}

} // namespace nuvra::win32
