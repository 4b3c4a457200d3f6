#include "core/shutdown_keys.h"
#include "key_typer_contract.h"
#include "platform/services/platform_error.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/key_marker_wait.h"
#include "platform/win32/local_clock.h"
#include "platform/win32/send_input_key_typer.h"
#include "platform/win32/win32_toolkit.h"
#include "private_wine_session.h"
#include "test_windows.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::win32 {
namespace {

using test::RecordingDiagnostics;
using test::RecordingWindow;
using ::testing::HasSubstr;

// The keys go into the private Wine desktop, to windows of the test's own.
class SendInputKeyTyperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::inPrivateWineSession())
            GTEST_SKIP() << test::NoPrivateWineSessionReason;
    }
    void TearDown() override { EXPECT_EQ(m_diagnostics.lines, std::vector<std::string>{}); }

    RecordingDiagnostics m_diagnostics;
    LocalClock m_clock;
    // The wait for the keys handles the messages as the program's event loop does.
    Win32Toolkit m_toolkit{m_clock};
    SendInputKeyTyper m_strokes{m_diagnostics, makeKeyMarkerWait(m_toolkit)};

public:
    // Key texts reach the typer as the window's handlers send them: read once, above it.
    KeyTextTyper typer{m_strokes};
};

// A window with an edit field that has the keyboard.
class EditWindow {
public:
    EditWindow() : m_window(L"Tasti") {
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24,
                               m_window.handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        m_window.recordChild(edit);
    }

    ::testing::AssertionResult showWithFocus() {
        if (!m_window.showActive())
            return ::testing::AssertionFailure() << "the test window never became active";
        SetFocus(edit);
        return ::testing::AssertionSuccess();
    }

    std::string text() const { return test::windowText(edit); }
    std::vector<test::ReceivedMessage>& received() { return m_window.received; }

    HWND edit = nullptr;

private:
    RecordingWindow m_window;
};

TEST_F(SendInputKeyTyperTest, AltWithALetterReachesTheWindowAsASystemKey) {
    EditWindow window;
    ASSERT_TRUE(window.showWithFocus());
    typer.typeKeys(MenuKeyText, true);
    const auto& received = window.received();
    const auto altF = std::find_if(received.begin(), received.end(), [&](const auto& m) {
        return m.window == window.edit && m.message == WM_SYSKEYDOWN && m.wParam == 'F';
    });
    ASSERT_NE(altF, received.end()) << "no WM_SYSKEYDOWN for F";
    EXPECT_NE(altF->lParam & (1 << 29), 0) << "Alt was not down with F";
    test::pumpPending();
    EXPECT_EQ(window.text(), "") << "Alt+F typed a character";
}

// A dialog box, so that Tab and Enter work as in the program's boxes.
class FormDialog {
public:
    static constexpr WORD EditId = 10, FirstId = 11, SecondId = 12;

    FormDialog() {
        DialogTemplate form(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 200, 90,
                            L"MS Shell Dlg", 8);
        form.add({0x0081, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 186, 14, EditId, L""});
        form.add({0x0080, BS_PUSHBUTTON | WS_TABSTOP, 7, 30, 60, 14, FirstId, L"Primo"});
        form.add({0x0080, BS_PUSHBUTTON | WS_TABSTOP, 7, 50, 60, 14, SecondId, L"Secondo"});
        box = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), form.get(), nullptr, &procedure,
                                         reinterpret_cast<LPARAM>(this));
    }
    ~FormDialog() {
        DestroyWindow(box);
        test::pumpPending();
    }

    HWND control(int id) const { return GetDlgItem(box, id); }

    HWND box = nullptr;
    int firstClicks = 0;
    int secondClicks = 0;

private:
    static INT_PTR CALLBACK procedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            return TRUE;
        }
        auto* self = reinterpret_cast<FormDialog*>(GetWindowLongPtrW(box, DWLP_USER));
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && self) {
            self->firstClicks += LOWORD(wParam) == FirstId;
            self->secondClicks += LOWORD(wParam) == SecondId;
            return TRUE;
        }
        return FALSE;
    }
};

// The shared contract's binding: the edit field in a window of its own, the form a dialog box.
class SendInputBinding : public SendInputKeyTyperTest {
public:
    static constexpr const char* noKeyError =
        "cannot type \u20ac: no key of the current keyboard layout produces it";

    // Not "{(}" and "{)}": Wine finds no key for them in the private Xvfb's keyboard map, which
    // has a keypad parenthesis key of its own; Windows' US layout has Shift+9 and 0.
    static std::vector<test::TypedCase> bindingTypedCases() { return {}; }

    ::testing::AssertionResult showEdit() {
        m_edit.emplace();
        return m_edit->showWithFocus();
    }
    void clearEdit() { SetWindowTextW(m_edit->edit, L""); }
    std::string editText() const { return m_edit->text(); }

    ::testing::AssertionResult showForm() {
        m_form.emplace();
        if (!m_form->box)
            return ::testing::AssertionFailure() << "the dialog box was not created";
        SetForegroundWindow(m_form->box);
        if (!test::pumpUntil([&] { return GetForegroundWindow() == m_form->box; }))
            return ::testing::AssertionFailure() << "the dialog box never became active";
        SetFocus(m_form->control(FormDialog::EditId));
        return ::testing::AssertionSuccess();
    }
    test::FormControl focusedFormControl() const {
        const HWND focus = GetFocus();
        return focus == m_form->control(FormDialog::EditId)     ? test::FormControl::Edit
               : focus == m_form->control(FormDialog::FirstId)  ? test::FormControl::First
               : focus == m_form->control(FormDialog::SecondId) ? test::FormControl::Second
                                                                : test::FormControl::Other;
    }
    int clicks(test::FormControl button) const {
        return button == test::FormControl::First ? m_form->firstClicks : m_form->secondClicks;
    }

private:
    std::optional<EditWindow> m_edit;
    std::optional<FormDialog> m_form;
};

} // namespace
} // namespace nuvra::win32

namespace nuvra::test {
INSTANTIATE_TYPED_TEST_SUITE_P(SendInputKeyTyper, KeyTyperContract, win32::SendInputBinding);
} // namespace nuvra::test

namespace nuvra::win32 {
namespace {

// The shutdown sequence quits the program through its own menu, as a user would. The menu runs
// a modal loop of its own, so each waiting call must return while it is open.
TEST_F(SendInputKeyTyperTest, TheShutdownKeysWalkTheMenuAndQuit) {
    constexpr UINT_PTR OpenId = 1, ExitId = 2;
    HMENU fileMenu = CreatePopupMenu();
    AppendMenuW(fileMenu, MF_STRING, OpenId, L"&Apri");
    AppendMenuW(fileMenu, MF_STRING, ExitId, L"E&xit");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu), L"&File");
    RecordingWindow window(L"Menu", bar);
    std::vector<WPARAM> commands;
    window.onCommand = [&](WPARAM command) {
        commands.push_back(LOWORD(command));
        if (LOWORD(command) == ExitId)
            ShowWindow(window.handle(), SW_HIDE);
    };
    ASSERT_TRUE(window.showActive());

    for (const char* keys : {MenuKeyText, UpKeyText, EnterKeyText, TabKeyText, EnterKeyText})
        typer.typeKeys(keys, true);
    typer.typeKeys(TabKeyText, false);
    typer.typeKeys(EnterKeyText, false);

    // The event loop opens the menu and walks it with the keys that wait in the queue.
    EXPECT_TRUE(test::pumpUntil([&] { return !commands.empty(); })) << "no entry was chosen";
    test::pumpPending();
    EXPECT_EQ(commands, std::vector<WPARAM>{ExitId});
    EXPECT_FALSE(IsWindowVisible(window.handle()));
}

// Stands in for SendInput: takes the first `accepted` events of each call, then fails with
// `error`; records what it was given.
struct SendInputStandIn {
    SendInputKeyTyper::SendInputCall call() {
        return [this](UINT count, INPUT* inputs, int) -> UINT {
            given.emplace_back(inputs, inputs + count);
            const UINT taken = std::min<UINT>(count, accepted);
            if (taken < count)
                SetLastError(error);
            return taken;
        };
    }
    UINT accepted = 0;
    DWORD error = ERROR_ACCESS_DENIED;
    std::vector<std::vector<INPUT>> given;
};

// Where Windows takes no keys (a locked computer), the shutdown sequence must still reach its
// power-off request: the typer says why and lets every call return.
TEST(SendInputKeyTyperRefused, ARefusalIsReportedOnceAndEveryCallReturns) {
    RecordingDiagnostics diagnostics;
    SendInputStandIn standIn;
    SendInputKeyTyper strokes(diagnostics, nullptr, standIn.call());
    KeyTextTyper typer(strokes);
    for (int call = 0; call < 3; ++call) {
        EXPECT_NO_THROW(typer.typeKeys(MenuKeyText, true));
        EXPECT_NO_THROW(typer.typeKeys(TabKeyText, false));
    }
    EXPECT_EQ(standIn.given.size(), 6u);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0],
                HasSubstr("cannot type keys: Windows took none of the keys (SendInput: "
                          "error 5 ("));
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("; the power-off is requested anyway"));
}

TEST(SendInputKeyTyperRefused, AltIsReleasedWhenOnlyPartOfTheKeysWentOut) {
    RecordingDiagnostics diagnostics;
    SendInputStandIn standIn;
    standIn.accepted = 2; // Alt and F pressed, neither released
    SendInputKeyTyper strokes(diagnostics, nullptr, standIn.call());
    KeyTextTyper(strokes).typeKeys(MenuKeyText, false);

    ASSERT_EQ(standIn.given.size(), 2u);
    ASSERT_EQ(standIn.given[1].size(), 1u);
    EXPECT_EQ(standIn.given[1][0].ki.wVk, VK_MENU);
    EXPECT_NE(standIn.given[1][0].ki.dwFlags & KEYEVENTF_KEYUP, 0u);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("Windows took only 2 of 4 key events"));
}

} // namespace
} // namespace nuvra::win32
