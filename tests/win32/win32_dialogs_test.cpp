/*
 * Opens Win32Dialogs' input, list and warning boxes for real in a private Wine session and checks
 * their contents, ownership, modality and results. Each box is modal and holds the test thread in
 * its own message loop, so every case first builds a ModalBoxDriver on the owner window. The
 * driver's timers fire inside that loop; they find the open box with openBox, check it and answer
 * it, and only then does the dialog call return its result. The dialogs get their owner from a
 * callback, which the fixture points at its RecordingWindow.
 */
#include "platform/services/platform_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_dialogs.h"
#include "private_wine_session.h"
#include "test_windows.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace nuvra::win32 {
namespace {

using test::RecordingWindow;
using test::windowText;
using ::testing::HasSubstr;

// The box of this thread that is up now, if any.
HWND openBox() {
    HWND found = nullptr;
    // Enumerates this thread's top-level windows and stops at the first visible one of the
    // standard dialog class #32770, which message boxes also use.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // A class name longer than 15 characters comes back cut, and then it cannot equal the
            // six-character name.
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            // Returning FALSE ends the enumeration, with the box already stored through the
            // LPARAM.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Texts are sorted, so the check does not depend on the order in which the box creates its
// buttons.
std::vector<std::string> buttonTexts(HWND box) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (std::wstring_view(className) == L"Button")
            texts.push_back(windowText(child));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// IDI_WARNING, which the headers give in UTF-16 form only to programs built with UNICODE.
const wchar_t* const WarningIcon = MAKEINTRESOURCEW(32515);

// The icon a box shows beside its text, if it shows one.
HICON boxIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A static control of type SS_ICON holds the box's icon, and STM_GETICON gives its handle;
        // a box without one gives null.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

void click(HWND box, int button) {
    // BM_CLICK is sent, not posted, so the button's command runs inside the box before click
    // returns.
    SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
}

// Drives a modal box from the timers of the window that owns it, as the program's clock timers
// run while a box is up: a clock timer counts its ticks, and a second timer waits for a box and
// for two more clock ticks, then hands the box to `act`. A watchdog closes a box nobody handled,
// so that a broken test fails instead of hanging.
class ModalBoxDriver {
public:
    // Takes over the owner's onTimer, replacing any other handler, and starts a 10 ms clock timer
    // and a 20 ms drive timer on the owner. Both fire inside the box's modal loop, which
    // dispatches this thread's messages.
    ModalBoxDriver(RecordingWindow& owner, std::function<void(HWND)> act)
        : m_owner(owner), m_act(std::move(act)) {
        m_owner.onTimer = [this](UINT_PTR timer) {
            if (timer == ClockTimer)
                ++m_ticks;
            else if (timer == DriveTimer)
                drive();
        };
        SetTimer(m_owner.handle(), ClockTimer, 10, nullptr);
        SetTimer(m_owner.handle(), DriveTimer, 20, nullptr);
    }
    // Stops both timers and clears the handler, which captures this, before the driver goes away.
    ~ModalBoxDriver() {
        KillTimer(m_owner.handle(), ClockTimer);
        KillTimer(m_owner.handle(), DriveTimer);
        m_owner.onTimer = nullptr;
    }
    // Not copyable, since the timer handler captures this.
    ModalBoxDriver(const ModalBoxDriver&) = delete;
    ModalBoxDriver& operator=(const ModalBoxDriver&) = delete;

    // How often the clock ticked between the box appearing and `act`; zero if it never acted.
    int ticksWhileOpen() const { return m_acted ? m_ticksWhenActed - m_ticksWhenOpen : 0; }
    bool acted() const { return m_acted; }

private:
    static constexpr UINT_PTR ClockTimer = 1, DriveTimer = 2;
    // At the 20 ms drive period, 500 polls with a box open come to roughly ten seconds.
    static constexpr int WatchdogPolls = 500;

    void drive() {
        HWND box = openBox();
        if (!box)
            return;
        // Records the tick count when a box is first seen; -1 means no box has been seen yet.
        if (m_ticksWhenOpen < 0)
            m_ticksWhenOpen = m_ticks;
        // Polls are counted from the first sight of a box and never reset, so a box still open
        // after 500 polls, whether acted on or not, is sent WM_CLOSE. Posting it lets this timer
        // handler return first.
        if (++m_polls > WatchdogPolls) {
            ADD_FAILURE() << "the box is still open; closing it";
            PostMessageW(box, WM_CLOSE, 0, 0);
        } else if (!m_acted && m_ticks >= m_ticksWhenOpen + 2) {
            m_acted = true;
            m_ticksWhenActed = m_ticks;
            m_act(box);
        }
    }

    RecordingWindow& m_owner;
    std::function<void(HWND)> m_act;
    int m_ticks = 0;
    int m_polls = 0;
    int m_ticksWhenOpen = -1;
    int m_ticksWhenActed = 0;
    bool m_acted = false;
};

class Win32DialogsTest : public ::testing::Test {
protected:
    // Skips outside a private Wine session; otherwise the owner window is shown active first, so
    // the boxes open over it.
    void SetUp() override {
        if (!test::inPrivateWineSession())
            GTEST_SKIP() << test::NoPrivateWineSessionReason;
        ASSERT_TRUE(m_window.showActive());
    }

    // Declared before m_dialogs, whose owner callback reads this window's handle.
    RecordingWindow m_window{L"Vantor"};
    Win32Dialogs m_dialogs{[this] { return m_window.handle(); }};
};

TEST_F(Win32DialogsTest, AskTextShowsTheBoxAndGivesTheFieldOrNothing) {
    struct Case {
        const char* name;
        std::function<void(HWND box, HWND field)> answer;
        std::string expected;
    };
    const Case cases[] = {
        {"typed and OK",
         [](HWND box, HWND field) {
             SetWindowTextW(field, L"12:34:56");
             click(box, IDOK);
         },
         "12:34:56"},
        {"other scripts and OK",
         [](HWND box, HWND field) {
             SetWindowTextW(field, toWide("alle 9 è già ora ⏰").c_str());
             click(box, IDOK);
         },
         "alle 9 è già ora ⏰"},
        {"offered text and OK", [](HWND box, HWND) { click(box, IDOK); }, "10:20:30"},
        {"emptied and OK",
         [](HWND box, HWND field) {
             SetWindowTextW(field, L"");
             click(box, IDOK);
         },
         ""},
        {"typed and Annulla",
         [](HWND box, HWND field) {
             // Annulla gives an empty text, just as an emptied field with OK does, so the result
             // cannot tell the two apart.
             SetWindowTextW(field, L"9");
             click(box, IDCANCEL);
         },
         ""},
        {"close box", [](HWND box, HWND) { SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, ""},
        {"Esc", [](HWND, HWND field) { PostMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0); }, ""},
    };
    const std::string prompt = "Inserisci l'ora nel formato 00:00:00";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once inside the box and checks the title, the prompt, the offered text and its
        // selection, focus in the field, exactly OK and Annulla with OK as the default, and that
        // the box is owned by and disables the test window.
        ModalBoxDriver driver(m_window, [&](HWND box) {
            HWND field = GetDlgItem(box, InputBoxFieldId);
            EXPECT_EQ(windowText(box), "Vantor");
            EXPECT_EQ(windowText(GetDlgItem(box, InputBoxPromptId)), prompt);
            EXPECT_EQ(windowText(field), "10:20:30");
            // Starts at 1 and 0, an order no real selection has, so a message that fills in
            // nothing cannot pass.
            DWORD start = 1, end = 0;
            SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            // The offered text has 8 characters, so an end of 8 means all of it is selected.
            EXPECT_EQ(end, 8u) << "the offered text is not selected";
            EXPECT_EQ(GetFocus(), field);
            EXPECT_EQ(buttonTexts(box), (std::vector<std::string>{"Annulla", "OK"}));
            EXPECT_EQ(SendMessageW(box, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
            EXPECT_EQ(GetWindow(box, GW_OWNER), m_window.handle());
            EXPECT_FALSE(IsWindowEnabled(m_window.handle())) << "the box is not modal";
            c.answer(box, field);
        });

        // askText returns only after the box closes, by which time the driver has acted.
        EXPECT_EQ(m_dialogs.askText(prompt, "Vantor", "10:20:30"), c.expected);
        EXPECT_TRUE(driver.acted());
        EXPECT_GE(driver.ticksWhileOpen(), 2) << "the clock stopped while the box was open";
        // The owner is enabled again once the box has closed.
        EXPECT_TRUE(IsWindowEnabled(m_window.handle()));
    }
}

// The list a program is chosen from: the items in their order, the first selected; OK or a
// double click gives the selected one, Annulla, Esc or the close box none.
TEST_F(Win32DialogsTest, ChooseItemListsTheItemsAndGivesTheChosenOneOrNothing) {
    struct Case {
        const char* name;
        std::function<void(HWND box, HWND list)> answer;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"first, OK", [](HWND box, HWND) { click(box, IDOK); }, 0},
        {"third, OK",
         [](HWND box, HWND list) {
             // LB_SETCURSEL selects by zero-based index, so 2 is the third item.
             SendMessageW(list, LB_SETCURSEL, 2, 0);
             click(box, IDOK);
         },
         2},
        {"second, double click",
         [](HWND box, HWND list) {
             SendMessageW(list, LB_SETCURSEL, 1, 0);
             // The double click is delivered as the list's LBN_DBLCLK notification to the box,
             // carrying the list's id and handle.
             SendMessageW(box, WM_COMMAND, MAKEWPARAM(ListBoxListId, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(list));
         },
         1},
        {"Annulla", [](HWND box, HWND) { click(box, IDCANCEL); }, std::nullopt},
        {"close box", [](HWND box, HWND) { SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); },
         std::nullopt},
    };
    // Non-ASCII text checks the round trip to UTF-16 and back: the third item is read from the
    // list and compared in UTF-8.
    const std::vector<std::string> items = {"blender (4711)", "gimp (4712) - Senza titolo",
                                            "città (99)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalBoxDriver driver(m_window, [&](HWND box) {
            HWND list = GetDlgItem(box, ListBoxListId);
            EXPECT_EQ(windowText(GetDlgItem(box, ListBoxPromptId)), "Scegli:");
            // An ASSERT failure here returns from the lambda only, so the box stays open until the
            // watchdog closes it.
            ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
            wchar_t third[64] = {};
            SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(third));
            EXPECT_EQ(toUtf8(third), "città (99)");
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
            EXPECT_FALSE(IsWindowEnabled(m_window.handle())) << "the box is not modal";
            c.answer(box, list);
        });
        // The result is the chosen index into items, or nothing.
        EXPECT_EQ(m_dialogs.chooseItem("Scegli:", "Vantor", items), c.expected);
        EXPECT_TRUE(driver.acted());
    }
    // No driver is running at this point, so the call has to return without leaving a box waiting
    // for an answer.
    EXPECT_EQ(m_dialogs.chooseItem("Scegli:", "Vantor", {}), std::nullopt) << "nothing to show";
}

// The one style the program uses: a warning icon and one OK button, whose answer comes back
// however the box is closed.
TEST_F(Win32DialogsTest, ShowMessageShowsAWarningWithOneOkButton) {
    struct Case {
        const char* name;
        std::function<void(HWND box)> close;
    };
    const Case cases[] = {
        {"OK clicked", [](HWND box) { click(box, IDOK); }},
        {"Enter", [](HWND box) { PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0); }},
        {"Esc", [](HWND box) { PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    // Dots, an ampersand and markup-like characters, which the box must show exactly as given.
    const std::string text = "Orario inserito non valido... 25:00 & <b>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalBoxDriver driver(m_window, [&](HWND box) {
            EXPECT_EQ(windowText(box), "Vantor");
            // Windows and Wine keep a message box's text in the static control 0xFFFF.
            EXPECT_EQ(windowText(GetDlgItem(box, 0xFFFF)), text);
            EXPECT_EQ(buttonTexts(box), std::vector<std::string>{"OK"});
            // LoadIconW with no module gives the shared system icon, so the two handles compare
            // equal.
            EXPECT_EQ(boxIcon(box), LoadIconW(nullptr, WarningIcon));
            EXPECT_EQ(GetWindow(box, GW_OWNER), m_window.handle());
            EXPECT_FALSE(IsWindowEnabled(m_window.handle())) << "the box is not modal";
            c.close(box);
        });

        // showWarning returns nothing; the case passes once the box has been driven and closed.
        m_dialogs.showWarning(text, "Vantor");
        EXPECT_TRUE(driver.acted());
        EXPECT_GE(driver.ticksWhileOpen(), 2) << "the clock stopped while the box was open";
    }
}

TEST_F(Win32DialogsTest, BoxesStandAloneWithoutAnOwner) {
    // The owner callback gives a null window, so the box has no owner; the driver still runs on
    // m_window's timers, which fire in the box's loop on the same thread.
    Win32Dialogs dialogs([] { return HWND{}; });
    ModalBoxDriver driver(m_window, [](HWND box) {
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        click(box, IDOK);
    });
    dialogs.showWarning("Nessuna finestra", "Vantor");
    EXPECT_TRUE(driver.acted());
}

} // namespace
} // namespace nuvra::win32
