// The notification-area icon and its balloons against Wine's own shell: its explorer holds the
// icons, and with no system tray on the test display it shows them in a tray window of its own,
// where they can be seen and clicked.

#include "platform/win32/tray_notices.h"
#include "platform/win32/wide_text.h"
#include "private_wine_session.h"
#include "toolkit/user_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <commctrl.h>
#include <shellapi.h>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;
using win32::TrayNotices;

// Handles the test thread's messages, the shell's among them, and looks every little while
// whether `done` holds, which may be up to another process, until `limit` has passed.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Whether the shell holds an icon of `owner`: it changes nothing of an icon it holds.
bool shellHolds(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = TrayNotices::IconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data);
}

// The icons shown in Wine's tray window.
std::vector<HWND> wineTrayIcons() {
    std::vector<HWND> icons;
    const HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (!tray || !IsWindowVisible(tray))
        return icons;
    for (HWND icon = GetWindow(tray, GW_CHILD); icon; icon = GetWindow(icon, GW_HWNDNEXT))
        if (IsWindowVisible(icon))
            icons.push_back(icon);
    return icons;
}

bool tipShown(bool balloon) {
    for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip;
         tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr))
        if (IsWindowVisible(tip) &&
            ((GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) != 0) == balloon)
            return true;
    return false;
}

// A balloon on the screen, which Wine shows a moment after it is asked to.
bool balloonShown() {
    return tipShown(true);
}

// The icon's tooltip, under the mouse; there is none for an empty text.
bool tooltipShown() {
    return tipShown(false);
}

bool menuShown() {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
}

// Presses `key` in the popup menu once it is on the screen: the menu's own loop has the test's
// thread until then.
std::thread pressInMenu(WORD key, std::atomic<bool>& pressed) {
    return std::thread([key, &pressed] {
        for (int i = 0; i < 500 && !menuShown(); ++i)
            Sleep(10);
        pressKey(key);
        pressed = true;
    });
}

struct RecordedDiagnostics : Diagnostics {
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class TrayNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inPrivateWineSession())
            GTEST_SKIP() << NoPrivateWineSessionReason;
        // Away from Wine's tray, whose tooltip would hold back the balloons.
        SetCursorPos(900, 700);
        notices = makeNotices();
    }

    std::unique_ptr<TrayNotices> makeNotices() {
        auto made = std::make_unique<TrayNotices>(dispatch, diagnostics);
        made->setResponses({"Disattiva_Click", [this] { ++disarms; }},
                           {"Rimanda_Click", [this] { ++snoozes; }},
                           {"Mostra_Click", [this] { ++shows; }});
        return made;
    }

    static bool pumpFor(const std::function<bool()>& done) { return pollUntil(done, 6s); }
    static void settle() {
        pollUntil([] { return false; }, 300ms);
    }

    std::ostringstream errors;
    HandlerDispatch dispatch{errors};
    RecordedDiagnostics diagnostics;
    std::unique_ptr<TrayNotices> notices;
    int disarms = 0;
    int snoozes = 0;
    int shows = 0;
};

TEST_F(TrayNoticesTest, TheIconStaysFromArmingOrAWarningUntilDisarmedOrTheProgramEnds) {
    struct Case {
        const char* what;
        std::function<void(TrayNotices&)> bringIn;
        std::function<void(std::unique_ptr<TrayNotices>&)> takeAway;
    };
    const Case cases[] = {
        {"armed, armed again, disarmed",
         [](TrayNotices& n) {
             n.armed("22:00", ShutdownAction::PowerOff);
             n.armed("22:05", ShutdownAction::Reboot);
         },
         [](std::unique_ptr<TrayNotices>& n) { n->disarmed(); }},
        // Wine itself takes away the icons of a window that is gone, as Windows does not.
        {"a warning before any arming, then the program ends",
         [](TrayNotices& n) { n.warn(shutdownWarning("22:00", 5)); },
         [](std::unique_ptr<TrayNotices>& n) { n.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!notices)
            notices = makeNotices();
        const HWND owner = notices->window();
        c.bringIn(*notices);
        EXPECT_TRUE(shellHolds(owner));
        ASSERT_TRUE(pumpFor([] { return wineTrayIcons().size() == 1; }))
            << wineTrayIcons().size() << " icons in the tray";
        SetCursorPos(centreOf(wineTrayIcons().at(0)).x, centreOf(wineTrayIcons().at(0)).y);
        EXPECT_TRUE(pumpFor(tooltipShown)) << "the tooltip tells the time";
        SetCursorPos(900, 700);
        c.takeAway(notices);
        EXPECT_FALSE(shellHolds(owner));
        EXPECT_TRUE(pumpFor([] { return wineTrayIcons().empty(); }));
    }
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(TrayNoticesTest, EachWarningIsABalloonUntilWithdrawnOrDisarmed) {
    notices->armed("22:00", ShutdownAction::PowerOff);
    notices->warn(shutdownWarning("22:00", 5));
    EXPECT_TRUE(pumpFor(balloonShown));
    notices->withdrawWarning();
    EXPECT_TRUE(pumpFor([] { return !balloonShown(); }));
    EXPECT_TRUE(shellHolds(notices->window())) << "the icon stays while armed";

    notices->warn(shutdownWarning("22:00", 1));
    EXPECT_TRUE(pumpFor(balloonShown));
    notices->disarmed();
    EXPECT_TRUE(pumpFor([] { return !balloonShown() && wineTrayIcons().empty(); }));
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(TrayNoticesTest, TheUsersAnswersRunTheirHandlersOnce) {
    struct Case {
        const char* what;
        std::function<void(HWND icon, HWND owner)> act;
        int disarms;
        int snoozes;
        int shows;
    };
    const auto fromTheMenu = [](WORD key) {
        return [key](HWND icon, HWND) {
            std::atomic<bool> pressed = false;
            std::thread presser = pressInMenu(key, pressed);
            rightClickAt(centreOf(icon));
            pollUntil([&] { return pressed && !menuShown(); }, 6s);
            presser.join();
        };
    };
    const Case cases[] = {
        {"a click on the icon", [](HWND icon, HWND) { clickAt(centreOf(icon)); }, 0, 0, 1},
        {"Disattiva in the icon's menu", fromTheMenu('D'), 1, 0, 0},
        {"Rimanda di 10 minuti in the icon's menu", fromTheMenu('R'), 0, 1, 0},
        {"Mostra in the icon's menu", fromTheMenu('M'), 0, 0, 1},
        {"the icon's menu dismissed", fromTheMenu(VK_ESCAPE), 0, 0, 0},
        // Wine does not report a click on its balloons: the message is the one Windows sends.
        {"a click on the balloon",
         [](HWND, HWND owner) {
             SendNotifyMessageW(owner, TrayNotices::IconMessage, MAKEWPARAM(10, 10),
                                MAKELPARAM(NIN_BALLOONUSERCLICK, TrayNotices::IconId));
         },
         0, 0, 1},
    };
    notices->armed("22:00", ShutdownAction::PowerOff);
    ASSERT_TRUE(pumpFor([] { return wineTrayIcons().size() == 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disarms = snoozes = shows = 0;
        c.act(wineTrayIcons().at(0), notices->window());
        pumpFor([&] { return disarms + snoozes + shows >= c.disarms + c.snoozes + c.shows; });
        settle();
        EXPECT_EQ(disarms, c.disarms);
        EXPECT_EQ(snoozes, c.snoozes);
        EXPECT_EQ(shows, c.shows);
    }
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TrayNoticesTest, AFailingResponseIsReportedAndTheIconStillAnswers) {
    notices->setResponses({"Disattiva_Click", [this] { ++disarms; }},
                          {"Rimanda_Click", [this] { ++snoozes; }},
                          {"Mostra_Click", [this] {
                               ++shows;
                               throw std::runtime_error("la finestra non risponde");
                           }});
    notices->armed("22:00", ShutdownAction::PowerOff);
    for (int click = 0; click < 2; ++click)
        SendMessageW(notices->window(), TrayNotices::IconMessage, MAKEWPARAM(10, 10),
                     MAKELPARAM(NIN_SELECT, TrayNotices::IconId));
    EXPECT_EQ(shows, 2);
    EXPECT_NE(errors.str().find("Mostra_Click"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("la finestra non risponde"), std::string::npos) << errors.str();
    EXPECT_TRUE(shellHolds(notices->window()));
}

TEST_F(TrayNoticesTest, ARefusedIconIsReportedOnceAndComesBackWithANewTaskbar) {
    // The shell refuses a second icon of the same window and number.
    NOTIFYICONDATAW taken{};
    taken.cbSize = sizeof taken;
    taken.hWnd = notices->window();
    taken.uID = TrayNotices::IconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &taken));

    notices->armed("22:00", ShutdownAction::PowerOff);
    notices->warn(shutdownWarning("22:00", 5));
    notices->armed("22:05", ShutdownAction::Reboot);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_EQ(diagnostics.lines[0].rfind("cannot show the notification-area icon: ", 0), 0u)
        << diagnostics.lines[0];
    EXPECT_NE(diagnostics.lines[0].find("; the warnings before the switch-off are not shown"),
              std::string::npos)
        << diagnostics.lines[0];

    // Explorer started again, with an empty tray, the first time with the icon refused before,
    // the second time with it shown.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    for (const char* before : {"refused", "shown"}) {
        SCOPED_TRACE(before);
        ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &taken));
        SendMessageW(notices->window(), taskbarCreated, 0, 0);
        EXPECT_TRUE(shellHolds(notices->window()));
    }
    notices->disarmed();
    EXPECT_FALSE(shellHolds(notices->window()));
    EXPECT_EQ(diagnostics.lines.size(), 1u);
}

TEST(TrayNoticeTexts, TooLongForTheirFieldsTheyAreCutWithoutSplittingACharacter) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
    struct Case {
        std::string text;
        std::wstring kept;
    };
    const Case cases[] = {
        {"Spegnimento alle 22:00", L"Spegnimento alle 22:00"},
        {"Il computer si spegnerà", L"Il computer si spegner\u00E0"},
        {std::string(70, 'a'), std::wstring(63, L'a')},
        {std::string(61, 'a') + smile, std::wstring(61, L'a') + L"\U0001F600"},
        {std::string(62, 'a') + smile, std::wstring(62, L'a')},
    };
    for (const Case& c : cases) {
        NOTIFYICONDATAW data{};
        win32::copyToField(data.szInfoTitle, c.text);
        EXPECT_EQ(std::wstring(data.szInfoTitle), c.kept) << c.text;
    }
}

} // namespace
} // namespace nuvra::test
