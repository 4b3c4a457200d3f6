#pragma once

// Types key texts with SendInput into whichever window has the keyboard, as virtual keys of the
// keyboard layout of the window that receives them (keyboard_layout.h); a character no key of
// the layout produces is refused before any key goes out. A Caps Lock left on is not undone.
//
// Where Windows takes no keys at all (the computer is locked, or another desktop has the
// keyboard) the typer reports it, at most once per quiet period, and returns: the shutdown
// sequence then goes on to its power-off request, which is what matters when nobody is there.
//
// With `wait`, a marker (key_marker.h) follows the keys in the same input stream. When they go
// to a window of this thread, the typer returns only once the wait the platform gave it has
// seen the marker taken (key_marker_wait.h); keys that go to another program's window are left
// to it once Windows has them.

#include "core/report_throttle.h"
#include "platform/services/diagnostics.h"
#include "platform/services/key_typer.h"

#include <windows.h>

#include <chrono>
#include <functional>

namespace nuvra::win32 {

class SendInputKeyTyper final : public KeyStrokeTyper {
public:
    // Returns once this thread has handled its messages up to the marker with the given tag.
    using WaitForKeys = std::function<void(ULONG_PTR markerTag)>;
    // Windows' SendInput, or a stand-in with its signature and its way of failing (fewer events
    // taken than given, and the thread's last error).
    using SendInputCall = std::function<UINT(UINT count, INPUT* inputs, int size)>;

    SendInputKeyTyper(Diagnostics& diagnostics, WaitForKeys waitForKeys,
                      SendInputCall sendInput = SendInput);

    // Throws PlatformError for a character the keyboard layout cannot produce; a refusal of the
    // input by Windows is reported, not thrown.
    void typeStrokes(const KeySequence& keys, bool wait) override;

private:
    void reportRefusal(UINT taken, UINT count, DWORD error);

    Diagnostics& m_diagnostics;
    WaitForKeys m_waitForKeys;
    SendInputCall m_sendInput;
    ReportThrottle m_throttle;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

} // namespace nuvra::win32
