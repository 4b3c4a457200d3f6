#include "key_marker_wait.h"

#include "key_marker.h"
#include "message_wait.h"
#include "win32_toolkit.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace nuvra::win32 {

namespace {

// Only a program that stopped handling its messages takes this long; the wait for the keys'
// effects is then abandoned rather than the program hung.
constexpr std::chrono::milliseconds KeysTimeout{5000};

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

// Watches this thread's message retrieval for one marker. A hook sees it taken by any loop, also
// by a modal one that a key opened inside the wait, such as a message box's.
class MarkerWatch final : public MessageWait {
public:
    explicit MarkerWatch(ULONG_PTR tag) : m_tag(tag) {
        t_watches.push_back(this);
        m_hook =
            SetWindowsHookExW(WH_GETMESSAGE, &MarkerWatch::hook, nullptr, GetCurrentThreadId());
    }
    ~MarkerWatch() override {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        t_watches.erase(std::find(t_watches.begin(), t_watches.end(), this));
    }
    MarkerWatch(const MarkerWatch&) = delete;
    MarkerWatch& operator=(const MarkerWatch&) = delete;

    bool over() const override { return m_arrived; }
    bool endsBefore(const MSG& next) const override { return opensKeyboardMenu(next); }
    // For the messages the wait itself takes, in case the hook could not be set.
    void taken(const MSG& message) override {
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
        if (isKeyMarker(message, m_tag))
            m_arrived = true;
    }

    // A wait can start inside another's, from a handler its dispatching ran.
    static thread_local std::vector<MarkerWatch*> t_watches;

    ULONG_PTR m_tag;
    HHOOK m_hook = nullptr;
    bool m_arrived = false;
};

thread_local std::vector<MarkerWatch*> MarkerWatch::t_watches;

} // namespace

std::function<void(ULONG_PTR markerTag)> makeKeyMarkerWait(Win32Toolkit& toolkit) {
    return [&toolkit](ULONG_PTR markerTag) {
        MarkerWatch watch(markerTag);
        toolkit.handleMessagesDuring(watch, KeysTimeout);
    };
}

} // namespace nuvra::win32
