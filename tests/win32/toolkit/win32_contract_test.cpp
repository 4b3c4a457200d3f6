// The controls' promises, each on a bare control.

#include "platform/platform_error.h"
#include "platform/win32/message_window.h"
#include "platform/win32/win32_command_button.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_text_box.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_toolkit.h"
#include "win32_fixture.h"

#include <chrono>
#include <thread>

namespace nuvra::test {
namespace {

// A hidden top-level window to hold a control.
class Parent {
public:
    Parent()
        : m_window(CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 400, 300, nullptr,
                                   nullptr, nullptr, nullptr)) {}
    ~Parent() { DestroyWindow(m_window); }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    HWND handle() const { return m_window; }

private:
    HWND m_window;
};

void handleMessagesFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

TEST(Win32Contract, ALengthLimitKeepsTheFirstCharacters) {
    const Parent parent;
    win32::Win32TextBox box({"box", {0, 0, 1500, 300}, "", 5, 0, 0, {}}, parent.handle(), 96);
    struct Case {
        const char* set;
        const char* kept;
    };
    const Case cases[] = {{"21:47:05", "21:47"},
                          {"abc", "abc"},
                          {"", ""},
                          {"èèèèèèè", "èèèèè"},
                          // Two UTF-16 units each, kept whole.
                          {"\U0001F550\U0001F551\U0001F552\U0001F553\U0001F554\U0001F555",
                           "\U0001F550\U0001F551\U0001F552\U0001F553\U0001F554"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.kept);
    }
    win32::Win32TextBox unlimited({"free", {0, 0, 1500, 300}, "", 0, 0, 0, {}}, parent.handle(),
                                  96);
    unlimited.setText("Inserisci l'ora dello spegnimento");
    EXPECT_EQ(unlimited.text(), "Inserisci l'ora dello spegnimento");
}

TEST(Win32Contract, ButtonColorReadsBackExactly) {
    const Parent parent;
    win32::Win32CommandButton button({"b", {0, 0, 855, 495}, "Attiva", Green, true, {}},
                                     parent.handle(), 96, [] {});
    for (Color c : {Red, Green, systemColor(15), Color{0x123456}}) {
        button.setBackColor(c);
        EXPECT_EQ(button.backColor(), c);
    }
}

TEST(Win32Contract, AnUnknownPictureIsAFailure) {
    const Parent parent;
    EXPECT_THROW(win32::Win32PictureBox({"p", {0, 0, 100, 100}, ":/nuvra/missing.gif", 2},
                                        parent.handle(), 96),
                 PlatformError);
}

TEST(Win32Contract, EnablingARunningTimerKeepsItsPhase) {
    win32::MessageWindow window;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ticks;
    const auto enabledAt = Clock::now();
    win32::Win32Timer timer({"t", 1000, true, TimerPace::Interval, {}}, window,
                            [&] { ticks.push_back(Clock::now()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    timer.setEnabled(true);
    handleMessagesFor(std::chrono::milliseconds(1300));
    ASSERT_FALSE(ticks.empty());
    // A restarted interval would have put the first tick 1600 ms after the start.
    EXPECT_LT(ticks.front() - enabledAt, std::chrono::milliseconds(1400));

    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    ticks.clear();
    handleMessagesFor(std::chrono::milliseconds(1200));
    EXPECT_TRUE(ticks.empty()) << "a stopped timer ticked";
}

TEST(Win32Contract, TimersKeepRunningWhileAMessageBoxIsOpen) {
    fake::VirtualTime time({2026, 12, 12, 9, 15, 45, 0});
    fake::FakeServices services(time);
    win32::Win32Toolkit toolkit(services.services().clock);
    int intervalTicks = 0, pacedRuns = 0;
    toolkit.createTimer({"paced", 100, true, TimerPace::ClockSecond, {}},
                        {"paced", [&] { ++pacedRuns; }});
    toolkit.createTimer({"interval", 50, true, TimerPace::Interval, {}},
                        {"interval", [&] {
                             // Two paced runs: the one at once, then the next second's.
                             if ((++intervalTicks >= 3 && pacedRuns >= 2) || intervalTicks > 200)
                                 if (const HWND box = FindWindowW(L"#32770", L"Nuvra test"))
                                     PostMessageW(box, WM_COMMAND, IDOK, 0);
                         }});
    MessageBoxW(nullptr, L"Modal", L"Nuvra test", MB_OK);
    EXPECT_GE(intervalTicks, 3);
    EXPECT_GE(pacedRuns, 2);
}

} // namespace
} // namespace nuvra::test
