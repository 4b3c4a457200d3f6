#pragma once

// Types key texts with SendInput into whichever window has the keyboard, as virtual keys of the
// keyboard layout of the window that receives them: a character is the key that layout has for
// it, with Shift (or Ctrl+Alt, for AltGr) held when the layout needs it; a character no key of
// the layout produces is refused before any key goes out. A Caps Lock left on is not undone.
//
// Where Windows takes no keys at all (the computer is locked, or another desktop has the
// keyboard) the typer reports it, at most once per quiet period, and returns: the shutdown
// sequence then goes on to its power-off request, which is what matters when nobody is there.
//
// With `wait`, a marker key event follows the keys in the same input stream. When they go to a
// window of this thread, the typer handles this thread's messages, dispatching them, until the
// marker has been taken from the queue: every key before it has then been handled by the
// program's own window, as by its event loop. Two exceptions keep it from waiting for keys that
// come only with a later call: a key that opens a window's menu from the keyboard (Alt with a
// letter, F10, Alt alone) is left in the queue, with all that follows it, for the event loop,
// since the menu runs a modal loop of its own until more keys choose an entry; and the wait ends
// after a few seconds whatever happens. Keys that go to another program's window are left to it
// once Windows has them.

#include "core/report_throttle.h"
#include "platform/diagnostics.h"
#include "platform/key_typer.h"

#include <windows.h>

#include <chrono>
#include <functional>

namespace nuvra::win32 {

class SendInputKeyTyper final : public KeyStrokeTyper {
public:
    // Windows' SendInput, or a stand-in with its signature and its way of failing (fewer events
    // taken than given, and the thread's last error).
    using SendInputCall = std::function<UINT(UINT count, INPUT* inputs, int size)>;

    explicit SendInputKeyTyper(Diagnostics& diagnostics, SendInputCall sendInput = SendInput);

    // Throws PlatformError for a character the keyboard layout cannot produce; a refusal of the
    // input by Windows is reported, not thrown.
    void typeStrokes(const KeySequence& keys, bool wait) override;

private:
    Diagnostics& m_diagnostics;
    SendInputCall m_sendInput;
    ReportThrottle m_throttle;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

// The virtual key of the marker that follows waited-for keys: one Windows leaves unassigned, sent
// as a lone key release, which no window acts on.
inline constexpr WORD KeyMarkerVirtualKey = 0xE8;

} // namespace nuvra::win32
