#include "send_input_key_typer.h"

#include "core/key_text.h"
#include "core/utf8.h"
#include "platform/platform_error.h"
#include "win32_error.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::win32 {

namespace {

// Only a program that stopped handling its messages takes this long; the wait for the keys'
// effects is then abandoned rather than the program hung.
constexpr std::chrono::milliseconds SettleTimeout{5000};

WORD namedKeyCode(NamedKey key) {
    switch (key) {
    case NamedKey::Enter:
        return VK_RETURN;
    case NamedKey::Tab:
        return VK_TAB;
    case NamedKey::Escape:
        return VK_ESCAPE;
    case NamedKey::Backspace:
        return VK_BACK;
    case NamedKey::Delete:
        return VK_DELETE;
    case NamedKey::Insert:
        return VK_INSERT;
    case NamedKey::Home:
        return VK_HOME;
    case NamedKey::End:
        return VK_END;
    case NamedKey::PageUp:
        return VK_PRIOR;
    case NamedKey::PageDown:
        return VK_NEXT;
    case NamedKey::Up:
        return VK_UP;
    case NamedKey::Down:
        return VK_DOWN;
    case NamedKey::Left:
        return VK_LEFT;
    case NamedKey::Right:
        return VK_RIGHT;
    case NamedKey::Character:
        break;
    default:
        return static_cast<WORD>(VK_F1 + (static_cast<int>(key) - static_cast<int>(NamedKey::F1)));
    }
    return 0;
}

// The grey editing and arrow keys, which share their scan codes with the numeric keypad's and
// are told apart by the extended flag.
bool isExtendedKey(WORD code) {
    switch (code) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        return true;
    default:
        return false;
    }
}

// The layout of the thread whose window gets the keys: the user may give each program its own.
HKL layoutOfActiveWindow() {
    HWND active = GetForegroundWindow();
    return GetKeyboardLayout(active ? GetWindowThreadProcessId(active, nullptr) : 0);
}

bool keysComeToThisThread() {
    HWND active = GetForegroundWindow();
    return active && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId();
}

// A stroke with its keys looked up, so that every key of a text is known before the first one
// goes out and a text is never typed in part.
struct ResolvedStroke {
    std::vector<WORD> held;
    WORD key = 0;
    int repeat = 1;
};

// VkKeyScanEx's shift state: which modifiers the layout needs for a character.
constexpr BYTE LayoutShift = 1;
constexpr BYTE LayoutCtrl = 2;
constexpr BYTE LayoutAlt = 4;

std::vector<ResolvedStroke> resolveStrokes(const std::vector<KeyStroke>& strokes, HKL layout) {
    std::vector<ResolvedStroke> resolved;
    for (const KeyStroke& stroke : strokes) {
        ResolvedStroke out;
        out.repeat = stroke.repeat;
        BYTE layoutState = 0;
        if (stroke.key == NamedKey::Character) {
            const SHORT found = stroke.character <= 0xFFFF
                                    ? VkKeyScanExW(static_cast<WCHAR>(stroke.character), layout)
                                    : SHORT(-1);
            layoutState = HIBYTE(found);
            // The higher bits stand for keyboard states SendInput cannot set, such as Kana.
            if (found == -1 || (layoutState & ~(LayoutShift | LayoutCtrl | LayoutAlt)) != 0)
                throw PlatformError("cannot type " + keyStrokeText(stroke) +
                                    ": no key of the current keyboard layout produces it");
            out.key = LOBYTE(found);
        } else {
            out.key = namedKeyCode(stroke.key);
        }
        if (stroke.ctrl || (layoutState & LayoutCtrl))
            out.held.push_back(VK_CONTROL);
        if (stroke.alt || (layoutState & LayoutAlt))
            out.held.push_back(VK_MENU);
        if (stroke.shift || (layoutState & LayoutShift))
            out.held.push_back(VK_SHIFT);
        resolved.push_back(out);
    }
    return resolved;
}

INPUT keyEvent(WORD code, bool release, HKL layout) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    // Some programs read the scan code rather than the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyExW(code, MAPVK_VK_TO_VSC, layout));
    input.ki.dwFlags =
        (release ? KEYEVENTF_KEYUP : 0) | (isExtendedKey(code) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// Releases for every modifier the strokes hold, for a text Windows took only part of.
std::vector<INPUT> modifierReleases(const std::vector<ResolvedStroke>& strokes, HKL layout) {
    std::vector<INPUT> events;
    for (const WORD modifier : {VK_CONTROL, VK_MENU, VK_SHIFT}) {
        const bool held = std::any_of(strokes.begin(), strokes.end(), [&](const auto& stroke) {
            return std::count(stroke.held.begin(), stroke.held.end(), modifier) > 0;
        });
        if (held)
            events.push_back(keyEvent(modifier, true, layout));
    }
    return events;
}

std::vector<INPUT> keyEvents(const std::vector<ResolvedStroke>& strokes, HKL layout) {
    std::vector<INPUT> events;
    for (const ResolvedStroke& stroke : strokes) {
        for (const WORD held : stroke.held)
            events.push_back(keyEvent(held, false, layout));
        for (int i = 0; i < stroke.repeat; ++i) {
            events.push_back(keyEvent(stroke.key, false, layout));
            events.push_back(keyEvent(stroke.key, true, layout));
        }
        for (auto held = stroke.held.rbegin(); held != stroke.held.rend(); ++held)
            events.push_back(keyEvent(*held, true, layout));
    }
    return events;
}

// Tells one waiting call's marker from another's, and from anything else's extra information.
ULONG_PTR newMarkerTag() {
    static std::atomic<ULONG_PTR> serial{0};
    return (ULONG_PTR{0x4E5652} << 24) | (++serial & 0xFFFFFF);
}

INPUT markerEvent(ULONG_PTR tag) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = KeyMarkerVirtualKey;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = tag;
    return input;
}

bool isMarker(const MSG& message) {
    return (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) &&
           message.wParam == KeyMarkerVirtualKey;
}

// Watches this thread's message retrieval for one marker. A hook sees it taken by any loop, also
// by a modal one that a key opened inside the wait, such as a message box's.
class MarkerWatch {
public:
    explicit MarkerWatch(ULONG_PTR tag) : m_tag(tag) {
        t_watches.push_back(this);
        m_hook =
            SetWindowsHookExW(WH_GETMESSAGE, &MarkerWatch::hook, nullptr, GetCurrentThreadId());
    }
    ~MarkerWatch() {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        t_watches.erase(std::find(t_watches.begin(), t_watches.end(), this));
    }
    MarkerWatch(const MarkerWatch&) = delete;
    MarkerWatch& operator=(const MarkerWatch&) = delete;

    bool arrived() const { return m_arrived; }

    // For the messages the wait itself takes, in case the hook could not be set.
    void taken(const MSG& message) {
        if (!m_hook)
            check(message);
    }

private:
    static LRESULT CALLBACK hook(int code, WPARAM removal, LPARAM message) {
        if (code == HC_ACTION && removal == PM_REMOVE) {
            for (MarkerWatch* watch : t_watches)
                watch->check(*reinterpret_cast<const MSG*>(message));
        }
        return CallNextHookEx(nullptr, code, removal, message);
    }

    void check(const MSG& message) {
        if (isMarker(message) && GetMessageExtraInfo() == static_cast<LPARAM>(m_tag))
            m_arrived = true;
    }

    // A wait can start inside another's, from a handler its dispatching ran.
    static thread_local std::vector<MarkerWatch*> t_watches;

    ULONG_PTR m_tag;
    HHOOK m_hook = nullptr;
    bool m_arrived = false;
};

thread_local std::vector<MarkerWatch*> MarkerWatch::t_watches;

// DefWindowProc answers these by opening the window's menu, or its system menu, and running the
// menu's modal loop until an entry is chosen or the menu is left: the keys for that are not typed
// yet. An Alt or F10 release that opens nothing is counted too; the wait then only ends early.
bool opensKeyboardMenu(const MSG& message) {
    switch (message.message) {
    case WM_SYSCHAR:
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return message.wParam == VK_MENU || message.wParam == VK_F10;
    default:
        return false;
    }
}

// The program's own modal boxes handle Tab, Enter and Esc in their dialog manager.
bool handledByDialog(MSG& message) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (!root)
        return false;
    wchar_t className[16] = {};
    GetClassNameW(root, className, 16);
    return std::wstring_view(className) == L"#32770" && IsDialogMessageW(root, &message);
}

// Handles this thread's messages as its event loop would until the marker has been taken.
void settle(MarkerWatch& watch) {
    const auto deadline = std::chrono::steady_clock::now() + SettleTimeout;
    while (!watch.arrived()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        MSG next{};
        if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
            continue;
        }
        if (opensKeyboardMenu(next))
            return;
        MSG message{};
        if (!PeekMessageW(&message, nullptr, next.message, next.message, PM_REMOVE))
            continue;
        if (message.message == WM_QUIT) {
            // The event loop must still see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        watch.taken(message);
        if (handledByDialog(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

SendInputKeyTyper::SendInputKeyTyper(Diagnostics& diagnostics, SendInputCall sendInput)
    : m_diagnostics(diagnostics), m_sendInput(std::move(sendInput)) {}

void SendInputKeyTyper::typeStrokes(const KeySequence& keys, bool wait) {
    const HKL layout = layoutOfActiveWindow();
    const std::vector<ResolvedStroke> strokes = resolveStrokes(keys.strokes, layout);
    std::vector<INPUT> events = keyEvents(strokes, layout);
    const ULONG_PTR tag = wait ? newMarkerTag() : 0;
    if (wait)
        events.push_back(markerEvent(tag));
    if (events.empty())
        return;

    // Set before the keys go out, so that not even the first marker can be missed.
    std::optional<MarkerWatch> watch;
    if (wait && keysComeToThisThread())
        watch.emplace(tag);

    const UINT count = static_cast<UINT>(events.size());
    const UINT taken = m_sendInput(count, events.data(), sizeof(INPUT));
    if (taken != count) {
        const DWORD error = GetLastError();
        // A modifier pressed by the part that went out must not stay down.
        if (taken > 0) {
            std::vector<INPUT> releases = modifierReleases(strokes, layout);
            if (!releases.empty())
                m_sendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
        }
        // The caller is on its way to switching the computer off; stopping it here would leave
        // the computer on, which is worse than a menu that was not walked through.
        const std::string took = taken == 0 ? "none of the keys"
                                            : "only " + std::to_string(taken) + " of " +
                                                  std::to_string(count) + " key events";
        const std::string reason =
            "Windows took " + took + " (" + failure("SendInput", error).what() + ")";
        const auto elapsed = std::chrono::steady_clock::now() - m_since;
        if (const auto line = m_throttle.admit(
                "nuvra: cannot type keys: " + reason + "; the power-off is requested anyway",
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()))
            m_diagnostics.report(*line);
        return;
    }
    if (watch)
        settle(*watch);
}

} // namespace nuvra::win32
