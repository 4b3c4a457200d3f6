#pragma once

#include "platform/win32/win32_toolkit.h"
#include "toolkit_pacing.h"
#include "toolkit_window_fixture.h"

#include <chrono>

#include <windows.h>

namespace nuvra::test {

// Lets `toolkit` handle its messages until `done` or a generous limit passes.
template <typename F> bool waitFor(win32::Win32Toolkit& toolkit, F done, int ms = 3000) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        toolkit.processPendingMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    toolkit.processPendingMessages();
    return done();
}

// The real Win32 controls on Wine's desktop. Time passes for real; the wall clock stands still
// at a chosen time unless a test moves it.
struct Win32Binding {
    using Toolkit = win32::Win32Toolkit;
    struct Parts {
        explicit Parts(fake::VirtualTime& time)
            : services(time), toolkit(services.services().clock) {}
        fake::FakeServices services;
        win32::Win32Toolkit toolkit;
    };
    static constexpr LocalDateTime startTime{2026, 12, 12, 9, 15, 45, 0};

    static void show(Toolkit& toolkit) {
        ASSERT_TRUE(toolkit.load());
        ASSERT_TRUE(IsWindowVisible(toolkit.mainWindow()));
        settle(toolkit);
    }
    // Handles what is waiting, and what that brings on, for a moment.
    static void settle(Toolkit& toolkit, int ms = 100) {
        test::waitFor(
            toolkit, [] { return false; }, ms);
    }
    template <typename F> static bool waitFor(Toolkit& toolkit, F done, int ms) {
        return test::waitFor(toolkit, done, ms);
    }
    static void runPending(Toolkit& toolkit) { toolkit.processPendingMessages(); }

    // What Windows tells the window when the wall clock may have moved.
    static std::vector<ClockNotice<Toolkit>> clockNotices() {
        const auto sent = [](UINT message, WPARAM wParam) {
            return
                [=](Toolkit& toolkit) { SendMessageW(toolkit.mainWindow(), message, wParam, 0); };
        };
        return {{"the clock was set", sent(WM_TIMECHANGE, 0)},
                {"the time zone changed", sent(WM_SETTINGCHANGE, 0)},
                {"the machine woke by itself", sent(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC)}};
    }
    static void setWindowState(Toolkit& toolkit, ClockWindow&, WindowState state) {
        ShowWindow(toolkit.mainWindow(),
                   state == WindowState::Minimized ? SW_MINIMIZE : SW_RESTORE);
    }
    // What Windows tells the window when it cloaks it (on another virtual desktop), the session
    // is locked or the display goes off.
    static std::vector<SightChange<Toolkit>> sightChanges() {
        const auto session = [](WPARAM change) {
            return [=](Toolkit& toolkit, ClockWindow&) {
                SendMessageW(toolkit.mainWindow(), WM_WTSSESSION_CHANGE, change, 0);
            };
        };
        const auto display = [](DWORD state) {
            return [=](Toolkit& toolkit, ClockWindow&) {
                // {6FE69556-704A-47A0-8F24-C28D936FDA47}, the console's display state.
                struct {
                    POWERBROADCAST_SETTING setting;
                    DWORD rest;
                } notice{
                    {{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}},
                     sizeof(DWORD),
                     {}},
                    0};
                CopyMemory(notice.setting.Data, &state, sizeof state);
                SendMessageW(toolkit.mainWindow(), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                             reinterpret_cast<LPARAM>(&notice));
            };
        };
        const auto cloak = [](DWORD event) {
            return [=](Toolkit& toolkit, ClockWindow&) {
                NotifyWinEvent(event, toolkit.mainWindow(), OBJID_WINDOW, CHILDID_SELF);
            };
        };
        return {{"cloaked", cloak(EVENT_OBJECT_CLOAKED), cloak(EVENT_OBJECT_UNCLOAKED)},
                {"the session locked", session(7 /* WTS_SESSION_LOCK */),
                 session(8 /* WTS_SESSION_UNLOCK */)},
                {"the display off", display(0), display(1)}};
    }
    static void click(Toolkit& toolkit, const char* button) {
        SendMessageW(toolkit.controlNamed(button), BM_CLICK, 0, 0);
    }
    static void letTimePass(Toolkit&, fake::VirtualTime& time, int ms) {
        time.setElapsedMs(time.elapsedMs() + ms);
    }
};

class Win32WindowTest : public ToolkitWindowTest<Win32Binding> {
protected:
    using ToolkitWindowTest::ToolkitWindowTest;

    void settle(int ms = 100) { Win32Binding::settle(toolkit, ms); }
    HWND control(const char* name) const { return toolkit.controlNamed(name); }
};

} // namespace nuvra::test
