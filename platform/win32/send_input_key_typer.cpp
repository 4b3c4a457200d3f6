#include "send_input_key_typer.h"

#include "core/key_events.h"
#include "key_inputs.h"
#include "key_marker.h"
#include "keyboard_layout.h"
#include "win32_error.h"

#include <atomic>
#include <string>
#include <vector>

namespace nuvra::win32 {

namespace {

bool keysComeToThisThread() {
    HWND active = GetForegroundWindow();
    return active && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId();
}

unsigned modifierVirtualKey(Modifier modifier) {
    return modifier == Modifier::Ctrl ? VK_CONTROL : modifier == Modifier::Alt ? VK_MENU : VK_SHIFT;
}

// Tells one waiting call's marker from another's, and from anything else's extra information.
ULONG_PTR newMarkerTag() {
    static std::atomic<ULONG_PTR> serial{0};
    return (ULONG_PTR{0x4E5652} << 24) | (++serial & 0xFFFFFF);
}

} // namespace

SendInputKeyTyper::SendInputKeyTyper(Diagnostics& diagnostics, WaitForKeys waitForKeys,
                                     SendInputCall sendInput)
    : m_diagnostics(diagnostics), m_waitForKeys(std::move(waitForKeys)),
      m_sendInput(std::move(sendInput)) {}

void SendInputKeyTyper::typeStrokes(const KeySequence& keys, bool wait) {
    const HKL layout = layoutOfActiveWindow();
    const std::vector<KeyEvent> events = keyEvents(
        keys.strokes, [&](const KeyStroke& stroke) { return placeOnLayout(stroke, layout); },
        modifierVirtualKey);
    std::vector<INPUT> inputs = keyInputs(events, layout);
    const ULONG_PTR tag = wait ? newMarkerTag() : 0;
    if (wait)
        inputs.push_back(keyMarkerInput(tag));
    if (inputs.empty())
        return;
    // Asked before the keys go out, which may well move the foreground.
    const bool waitHere = wait && m_waitForKeys && keysComeToThisThread();

    const UINT count = static_cast<UINT>(inputs.size());
    const UINT taken = m_sendInput(count, inputs.data(), sizeof(INPUT));
    if (taken != count) {
        const DWORD error = GetLastError();
        // A modifier pressed by the part that went out must not stay down.
        if (taken > 0) {
            std::vector<INPUT> releases = modifierReleases(events, layout);
            if (!releases.empty())
                m_sendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
        }
        reportRefusal(taken, count, error);
        return;
    }
    if (waitHere)
        m_waitForKeys(tag);
}

void SendInputKeyTyper::reportRefusal(UINT taken, UINT count, DWORD error) {
    // The caller is on its way to switching the computer off; stopping it here would leave the
    // computer on, which is worse than a menu that was not walked through.
    const std::string took = taken == 0 ? "none of the keys"
                                        : "only " + std::to_string(taken) + " of " +
                                              std::to_string(count) + " key events";
    const std::string reason =
        "Windows took " + took + " (" + failure("SendInput", error).what() + ")";
    const auto elapsed = std::chrono::steady_clock::now() - m_since;
    if (const auto line = m_throttle.admit(
            "cannot type keys: " + reason + "; the power-off is requested anyway",
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()))
        m_diagnostics.report(*line);
}

} // namespace nuvra::win32
