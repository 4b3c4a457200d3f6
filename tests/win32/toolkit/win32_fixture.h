#pragma once

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"
#include "platform/win32/win32_toolkit.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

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

// The real window on the real Win32 controls, with the services faked: the clock stands still
// at a chosen time unless a test moves it.
class Win32WindowTest : public ::testing::Test {
protected:
    explicit Win32WindowTest(LocalDateTime start = {2026, 12, 12, 9, 15, 45, 0}) : time(start) {}

    void start() {
        form = std::make_unique<ClockWindow>(toolkit, services.services());
        ASSERT_TRUE(toolkit.load());
        ASSERT_TRUE(IsWindowVisible(toolkit.mainWindow()));
        settle();
    }

    // Handles what is waiting, and what that brings on, for a moment.
    void settle(int ms = 100) {
        test::waitFor(
            toolkit, [] { return false; }, ms);
    }
    template <typename F> bool waitFor(F done, int ms = 3000) {
        return test::waitFor(toolkit, done, ms);
    }

    HWND control(const char* name) const { return toolkit.controlNamed(name); }

    fake::VirtualTime time;
    fake::FakeServices services{time};
    win32::Win32Toolkit toolkit{services.services().clock};
    std::unique_ptr<ClockWindow> form;
};

} // namespace nuvra::test
