// The window as the user drives it: clicks, keys and the menus, through Windows' input queue.

#include "screen_capture.h"
#include "user_input.h"
#include "win32_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

// Synthetic input goes to the foreground window, so tests that send keys or clicks first bring the
// main window to the front.
class Win32Input : public Win32WindowTest {
protected:
    void startInFront() {
        start();
        SetForegroundWindow(toolkit.mainWindow());
        // SetForegroundWindow may not take effect at once, so the test waits until the window
        // really is in front.
        ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == toolkit.mainWindow(); }));
    }

    // Compares the focused handle with each of the five tab stops; any other focus gives "none".
    std::string focusName() const {
        for (const char* name :
             {"shutdownTimeBox", "dial", "promptBox", "armButton", "disarmButton"})
            if (GetFocus() == control(name))
                return name;
        return "none";
    }
};

TEST_F(Win32Input, ClickingTheButtonsArmsAndDisarmsAndAHiddenButtonTakesNoClick) {
    startInFront();
    // The same screen point is clicked three times. disarmButton, when shown, covers this point,
    // so the second click reaches it instead of armButton.
    const POINT spot = centreOf(control("armButton"));
    clickAt(spot);
    ASSERT_TRUE(waitFor([&] { return clockWindow->armButton.backColor() == Red; }));
    EXPECT_TRUE(clockWindow->shutdownWatcher.enabled());
    EXPECT_EQ(clockWindow->window.caption(), "Spengo alle 09:15");
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    EXPECT_TRUE(clockWindow->disarmButton.visible());

    // Arming minimised the window, so it is restored and brought to the front before the next
    // click.
    clockWindow->window.setWindowState(WindowState::Normal);
    SetForegroundWindow(toolkit.mainWindow());
    settle();
    clickAt(spot);
    ASSERT_TRUE(waitFor([&] { return clockWindow->armButton.backColor() == Green; }));
    EXPECT_FALSE(clockWindow->shutdownWatcher.enabled());
    EXPECT_FALSE(IsWindowVisible(control("disarmButton")));

    // Hidden, disarmButton lets the click through to armButton under it.
    clickAt(spot);
    EXPECT_TRUE(waitFor([&] { return clockWindow->armButton.backColor() == Red; }));
    // Disarms directly so that no watcher is left running when the test ends.
    clockWindow->onDisarmClicked();
}

TEST_F(Win32Input, TabVisitsTheControlsInDesignOrderAndShiftTabGoesBack) {
    startInFront();
    ASSERT_EQ(focusName(), "shutdownTimeBox");
    clockWindow->disarmButton.setVisible(true);
    std::vector<std::string> visited;
    // Five presses walk the five stops. Each wait lets the focus move before the next name is
    // read, and the 1000 ms limit keeps a stuck focus from hanging the loop.
    for (int i = 0; i < 5; ++i) {
        visited.push_back(focusName());
        const std::string before = visited.back();
        pressKey(VK_TAB);
        waitFor([&] { return focusName() != before; }, 1000);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"shutdownTimeBox", "dial", "promptBox",
                                                 "armButton", "disarmButton"}));
    // Five Tabs have wrapped the focus back to the first stop.
    EXPECT_EQ(focusName(), "shutdownTimeBox") << "round again";
    pressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(waitFor([&] { return focusName() == "disarmButton"; }, 1000));
    // Hidden, disarmButton is out of the order.
    clockWindow->disarmButton.setVisible(false);
    EXPECT_EQ(focusName(), "shutdownTimeBox") << "the focus left the hidden button";
    pressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(waitFor([&] { return focusName() == "armButton"; }, 1000));
}

TEST_F(Win32Input, TypingInTheShutdownTimeBoxStopsAtFiveCharacters) {
    startInFront();
    ASSERT_EQ(GetFocus(), control("shutdownTimeBox"));
    // The focus arrives with the text selected, so typing replaces it.
    typeText(L"22:00:00");
    EXPECT_TRUE(waitFor([&] { return clockWindow->shutdownTimeBox.text() == "22:00"; }, 1000));
    // Checking again after settle shows that no character arrived late, after the wait.
    settle();
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "22:00");
}

TEST_F(Win32Input, TheMenusOpenWithTheirAccessKeysAndRunTheirItems) {
    struct Case {
        const char* what;
        WORD menuKey;
        WORD itemKey;
        std::function<bool()> ran;
    };
    // Each case opens a menu with Alt and its access key, presses the item's key, and checks a
    // side effect that only that item has. Exit comes last because it closes the window.
    const Case cases[] = {
        {"Opzioni > Impostazione ora...", 'O', 'I',
         [this] {
             return std::any_of(services.trace.begin(), services.trace.end(),
                                [](const fake::TraceEntry& e) { return e.kind == "ask"; });
         }},
        {"File > Exit", 'F', 'X',
         [this] {
             return !IsWindow(toolkit.mainWindow()) &&
                    services.settings["Vantor/Hands/Hcolor"] == " 7";
         }},
    };
    // A rewritten value at the end shows that the exit path wrote the settings.
    services.settings["Vantor/Hands/Hcolor"] = "7"; // read as 7, written back as " 7"
    startInFront();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressKey(c.menuKey, {VK_MENU});
        pressKey(c.itemKey);
        EXPECT_TRUE(waitFor(c.ran));
    }
    EXPECT_FALSE(toolkit.processPendingMessages()) << "the window closed";
}

// Opzioni › Azione from the keyboard: Iberna greyed where the machine cannot hibernate, and the
// whole submenu while armed.
TEST_F(Win32Input, TheActionIsChosenFromTheKeyboardWhereTheMenuOffersIt) {
    services.hibernateAllowed = false;
    startInFront();
    const auto choose = [](WORD itemKey) {
        // Each choice starts from a closed bar. Alt+O opens Opzioni with its first item selected.
        pressKey('O', {VK_MENU});
        pressKey(VK_DOWN); // from Impostazione ora... to Azione
        pressKey(VK_RIGHT);
        pressKey(itemKey);
        // Whatever was not chosen leaves the menus open.
        pressKey(VK_ESCAPE);
        pressKey(VK_ESCAPE);
        pressKey(VK_ESCAPE);
    };
    // waitFor gives up after its default 3000 ms, so an action that is never set yields false
    // instead of hanging.
    const auto actionIs = [this](ShutdownAction action) {
        return waitFor([&] { return clockWindow->shutdownTimer().action() == action; });
    };
    choose('R');
    EXPECT_TRUE(actionIs(ShutdownAction::Reboot));
    const HMENU bar = GetMenu(toolkit.mainWindow());
    // Azione is at position 1 of the Opzioni menu, which is at position 1 on the bar.
    const HMENU actions = GetSubMenu(GetSubMenu(bar, 1), 1);
    // After R, position 1 is checked and position 0 is not. Position 3 is greyed because
    // hibernateAllowed is false.
    EXPECT_TRUE(GetMenuState(actions, 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(actions, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(actions, 3, MF_BYPOSITION) & MF_GRAYED);

    choose('I');
    // The greyed item cannot be chosen, so the action never becomes Hibernate.
    EXPECT_FALSE(actionIs(ShutdownAction::Hibernate));

    clockWindow->shutdownTimeBox.setText("22:00");
    // BM_CLICK arms the window without needing it in front.
    Win32Binding::click(toolkit, "armButton");
    ASSERT_TRUE(clockWindow->shutdownTimer().armed());
    // Armed, the window steps aside: the user brings it back.
    ShowWindow(toolkit.mainWindow(), SW_RESTORE);
    SetForegroundWindow(toolkit.mainWindow());
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == toolkit.mainWindow(); }));
    choose('S');
    EXPECT_FALSE(actionIs(ShutdownAction::Suspend));
    // While armed, the Azione item itself is greyed, so S reaches no action.
    EXPECT_TRUE(GetMenuState(GetSubMenu(bar, 1), 1, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(Win32Input, TheCloseBoxRunsTheUnloadOnceAndEndsTheLoop) {
    start();
    const HWND main = toolkit.mainWindow();
    // Both close requests are queued before run starts, so run sees the second after the first has
    // already closed the window.
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_FALSE(IsWindow(main));
    const auto writes =
        std::count_if(services.trace.begin(), services.trace.end(),
                      [](const fake::TraceEntry& e) { return e.kind == "write-setting"; });
    EXPECT_EQ(writes, 3) << "onUnload writes the three hand colors, once";
}

TEST_F(Win32Input, TheEndOfTheSessionWritesTheSettingsBeforeWindowsEndsTheProgram) {
    start();
    const HWND main = toolkit.mainWindow();
    const auto writes = [this] {
        return std::count_if(services.trace.begin(), services.trace.end(),
                             [](const fake::TraceEntry& e) { return e.kind == "write-setting"; });
    };
    // A wParam of FALSE means the session end was cancelled, so nothing may be written.
    SendMessageW(main, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(writes(), 0) << "a session end that was called off is no end";
    // SendMessageW returns only after the handler has run, so the writes can be counted straight
    // away.
    SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    EXPECT_EQ(writes(), 3);
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_EQ(writes(), 3) << "the unload ran once";
}

} // namespace
} // namespace nuvra::test
