#pragma once

// The SendInput typer's wait for the keys it typed into this program's own windows: the toolkit
// handles this thread's messages, as its event loop does, until the marker that followed the
// keys has been taken from the queue, by that wait or by any loop a handler runs inside it
// (a message box's): every key before the marker has then been handled.
//
// Two exceptions keep it from waiting for keys that come only with a later call: a key that
// opens a window's menu from the keyboard (Alt with a letter, F10, Alt alone) is left in the
// queue, with all that follows it, for the event loop, since the menu runs a modal loop of its
// own until more keys choose an entry; and the wait ends after a few seconds whatever happens.

#include <windows.h>

#include <functional>

namespace nuvra::win32 {

class Win32Toolkit;

// Returns once the marker with the given tag has been taken, or the wait has ended early.
std::function<void(ULONG_PTR markerTag)> makeKeyMarkerWait(Win32Toolkit& toolkit);

} // namespace nuvra::win32
