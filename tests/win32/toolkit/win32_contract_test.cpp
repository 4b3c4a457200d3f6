// The toolkit's shared promises on the Win32 controls, and those only Windows makes.

#include "platform/services/platform_error.h"
#include "platform/win32/menu_bar.h"
#include "platform/win32/message_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_command_button.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_text_box.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_toolkit.h"
#include "toolkit_contract.h"
#include "win32_fixture.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

namespace nuvra::test {
namespace {

// A hidden top-level window to hold a control.
class Parent {
public:
    // No WS_VISIBLE is given, so the window is never shown, yet it can still be the parent of
    // controls.
    Parent()
        : m_window(CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 400, 300, nullptr,
                                   nullptr, nullptr, nullptr)) {}
    // Destroying the parent also destroys any child control still created on it.
    ~Parent() { DestroyWindow(m_window); }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    HWND handle() const { return m_window; }

private:
    HWND m_window;
};

// Dispatches everything queued, then waits up to 5 ms or until new input arrives, and repeats
// until the span has passed. A long handler can overrun the span.
void handleMessagesFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Bare controls on a hidden window; time passes for real.
class Win32Controls {
public:
    using Moment = std::chrono::steady_clock::time_point;

    // Each control is kept in m_controls, so the returned reference lives as long as this object.
    TextBox& textBox(const TextBoxDesign& design) {
        return keep(std::make_shared<win32::Win32TextBox>(design, m_parent.handle(), 96));
    }
    CommandButton& button(const CommandButtonDesign& design) {
        return keep(
            std::make_shared<win32::Win32CommandButton>(design, m_parent.handle(), 96, [] {}));
    }
    Timer& intervalTimer(const TimerDesign& design, std::function<void()> tick) {
        return keep(std::make_shared<win32::Win32Timer>(design, m_messages, std::move(tick)));
    }
    Moment now() const { return std::chrono::steady_clock::now(); }
    // This only sleeps and dispatches nothing, so timer messages wait in the queue until
    // handleEventsFor runs.
    void letTimePass(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }
    void handleEventsFor(std::chrono::milliseconds span) { handleMessagesFor(span); }
    Menu& menu(const MenuDesign& design, std::vector<MenuEntry> entries, Handler opening) {
        // openMenu takes a menu's index in m_menuNames as its position on the bar, so names must
        // be kept in the order the menus are added.
        m_menuNames.push_back(design.name);
        return m_menuBar.add(design, std::move(entries), std::move(opening));
    }
    // What the window does with the messages a menu sends it.
    void openMenu(const std::string& name) {
        const auto at = std::find(m_menuNames.begin(), m_menuNames.end(), name);
        // Calls the bar's opening handling directly with the submenu's handle, without showing any
        // menu.
        m_menuBar.opening(
            GetSubMenu(m_menuBar.handle(), static_cast<int>(at - m_menuNames.begin())));
    }
    void chooseMenu(const std::string& item) { m_menuBar.choose(m_menuBar.command(item)); }
    HandlerDispatch& dispatch() { return m_dispatch; }
    std::vector<std::string> menuCaptions() const {
        std::vector<std::string> captions;
        addCaptions(m_menuBar.handle(), captions);
        return captions;
    }

private:
    // Walks the menu depth first: each caption is followed by the captions of its submenu.
    // Captions are cut at 99 characters, leaving room for the terminator.
    static void addCaptions(HMENU menu, std::vector<std::string>& captions) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[100] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), caption, 100, MF_BYPOSITION);
            captions.push_back(win32::toUtf8(caption));
            if (const HMENU submenu = GetSubMenu(menu, i))
                addCaptions(submenu, captions);
        }
    }

    // The shared_ptr<void> made from a shared_ptr<T> still deletes the control as a T.
    template <typename T> T& keep(std::shared_ptr<T> control) {
        m_controls.push_back(control);
        return *control;
    }

    Parent m_parent;
    win32::MessageWindow m_messages;
    HandlerDispatch m_dispatch{std::cerr};
    win32::MenuBar m_menuBar{m_dispatch};
    std::vector<std::string> m_menuNames;
    // Declared last, m_controls is destroyed first, so the controls go while m_parent, declared
    // first and destroyed last, still has its window.
    std::vector<std::shared_ptr<void>> m_controls; // before their windows go
};

// Runs the shared ToolkitContract tests with Win32Controls as the toolkit, and the ToolkitPacing
// tests with Win32Binding.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32Contract, ToolkitContract, Win32Controls);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32Pacing, ToolkitPacing, Win32Binding);

TEST(Win32Contract, AnUnknownPictureIsAFailure) {
    const Parent parent;
    // The picture is named by a path that the test expects to resolve to nothing, so construction
    // must throw PlatformError.
    EXPECT_THROW(win32::Win32PictureBox({"p", {0, 0, 100, 100}, ":/nuvra/missing.gif", 2},
                                        parent.handle(), 96),
                 PlatformError);
}

// MessageBoxW runs its own modal loop. The test passes only if the toolkit's timers are still
// dispatched inside that loop.
TEST(Win32Contract, TimersKeepRunningWhileAMessageBoxIsOpen) {
    fake::VirtualTime time({2026, 12, 12, 9, 15, 45, 0});
    fake::FakeServices services(time);
    win32::Win32Toolkit toolkit(services.services().clock);
    int intervalTicks = 0, pacedRuns = 0;
    toolkit.createTimer({"paced", 100, true, TimerPace::ClockSecond, {}, {}},
                        {"paced", [&] { ++pacedRuns; }});
    toolkit.createTimer({"interval", 50, true, TimerPace::Interval, {}, {}},
                        {"interval", [&] {
                             // Two paced runs: the one at once, then the next second's.
                             if ((++intervalTicks >= 3 && pacedRuns >= 2) || intervalTicks > 200)
                                 if (const HWND box = FindWindowW(L"#32770", L"Nuvra test"))
                                     PostMessageW(box, WM_COMMAND, IDOK, 0);
                         }});
    // Returns only once the interval timer above has closed the box.
    MessageBoxW(nullptr, L"Modal", L"Nuvra test", MB_OK);
    EXPECT_GE(intervalTicks, 3);
    EXPECT_GE(pacedRuns, 2);
}

} // namespace
} // namespace nuvra::test
