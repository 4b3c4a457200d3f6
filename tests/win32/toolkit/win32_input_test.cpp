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

class Win32Input : public Win32WindowTest {
protected:
    void startInFront() {
        start();
        SetForegroundWindow(toolkit.mainWindow());
        ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == toolkit.mainWindow(); }));
    }

    std::string focusName() const {
        for (const char* name :
             {"Text1", "picBackGround", "Text2", "Command1", "Text3", "Command2"})
            if (GetFocus() == control(name))
                return name;
        return "none";
    }
};

TEST_F(Win32Input, ClickingTheButtonsArmsAndDisarmsAndAHiddenButtonTakesNoClick) {
    startInFront();
    const POINT spot = centreOf(control("Command1"));
    clickAt(spot);
    ASSERT_TRUE(waitFor([&] { return form->Command1.backColor() == Red; }));
    EXPECT_TRUE(form->Timer1.enabled());
    EXPECT_EQ(form->Me.caption(), "Spengo alle 09:15");
    EXPECT_EQ(form->Me.windowState(), WindowState::Minimized);
    EXPECT_TRUE(form->Command2.visible());

    form->Me.setWindowState(WindowState::Normal);
    SetForegroundWindow(toolkit.mainWindow());
    settle();
    clickAt(spot);
    ASSERT_TRUE(waitFor([&] { return form->Command1.backColor() == Green; }));
    EXPECT_FALSE(form->Timer1.enabled());
    EXPECT_FALSE(IsWindowVisible(control("Command2")));

    // Hidden, Command2 lets the click through to Command1 under it.
    clickAt(spot);
    EXPECT_TRUE(waitFor([&] { return form->Command1.backColor() == Red; }));
    form->Command2_Click();
}

TEST_F(Win32Input, TabVisitsTheControlsInDesignOrderAndShiftTabGoesBack) {
    startInFront();
    ASSERT_EQ(focusName(), "Text1");
    form->Command2.setVisible(true);
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        visited.push_back(focusName());
        const std::string before = visited.back();
        pressKey(VK_TAB);
        waitFor([&] { return focusName() != before; }, 1000);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Text1", "picBackGround", "Text2", "Command1",
                                                 "Text3", "Command2"}));
    EXPECT_EQ(focusName(), "Text1") << "round again";
    pressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(waitFor([&] { return focusName() == "Command2"; }, 1000));
    // Hidden, Command2 is out of the order.
    form->Command2.setVisible(false);
    EXPECT_EQ(focusName(), "Text1") << "the focus left the hidden button";
    pressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(waitFor([&] { return focusName() == "Text3"; }, 1000));
}

TEST_F(Win32Input, TypingInText1StopsAtFiveCharacters) {
    startInFront();
    ASSERT_EQ(GetFocus(), control("Text1"));
    // The focus arrives with the text selected, so typing replaces it.
    typeText(L"22:00:00");
    EXPECT_TRUE(waitFor([&] { return form->Text1.text() == "22:00"; }, 1000));
    settle();
    EXPECT_EQ(form->Text1.text(), "22:00");
}

TEST_F(Win32Input, TheMenusOpenWithTheirAccessKeysAndRunTheirItems) {
    struct Case {
        const char* what;
        WORD menuKey;
        WORD itemKey;
        std::function<bool()> ran;
    };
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
    startInFront();
    form->HourHandColor = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressKey(c.menuKey, {VK_MENU});
        pressKey(c.itemKey);
        EXPECT_TRUE(waitFor(c.ran));
    }
    EXPECT_FALSE(toolkit.processPendingMessages()) << "the window closed";
}

TEST_F(Win32Input, TheCloseBoxRunsTheUnloadOnceAndEndsTheLoop) {
    start();
    const HWND main = toolkit.mainWindow();
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_FALSE(IsWindow(main));
    const auto writes =
        std::count_if(services.trace.begin(), services.trace.end(),
                      [](const fake::TraceEntry& e) { return e.kind == "write-setting"; });
    EXPECT_EQ(writes, 3) << "Form_Unload writes the three hand colors, once";
}

} // namespace
} // namespace nuvra::test
