/*
 * Builds each box's layout in memory as a DialogTemplate and runs it with DialogBoxIndirectParamW.
 * The init parameter carries a state struct that lives on the caller's stack. The dialog procedure
 * keeps a pointer to it in DWLP_USER at WM_INITDIALOG, and writes the user's answer into it before
 * EndDialog. Once the modal call returns, the caller reads the result from that struct. The
 * warning is a plain MessageBoxW.
 */
#include "win32_dialogs.h"
#include "core/italian_texts.h"

#include "dialog_template.h"
#include "platform/services/platform_error.h"
#include "wide_text.h"
#include "win32_error.h"

namespace nuvra::win32 {

namespace {

// Ordinals of the predefined control classes, which a dialog template may give instead of a class
// name.
constexpr WORD ButtonClass = 0x0080;
constexpr WORD EditClass = 0x0081;
constexpr WORD StaticClass = 0x0082;
constexpr WORD ListBoxClass = 0x0083;

// The layout of the classic input box, in dialog units: the prompt with the buttons to its right,
// the field across the bottom.
DialogTemplate inputBoxTemplate() {
    // 250 by 80 dialog units, whose size follows the 8-point shell dialog font named here.
    DialogTemplate box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 250, 80,
                       L"MS Shell Dlg", 8);
    box.add({StaticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 180, 46, InputBoxPromptId, L""});
    box.add({EditClass, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 59, 236, 14,
             InputBoxFieldId, L""});
    // Enter and Esc send IDOK and IDCANCEL through the dialog manager, so both keys reach the
    // WM_COMMAND branches of the procedure.
    box.add({ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 7, 50, 14, IDOK, L"OK"});
    box.add(
        {ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 193, 25, 50, 14, IDCANCEL, toWide(text::Cancel)});
    return box;
}

// Filled by the procedure while the box is up; answer and accepted are read only after the modal
// call returns.
struct InputBoxState {
    std::wstring title;
    std::wstring prompt;
    std::wstring defaultText;
    std::wstring answer;
    bool accepted = false;
};

std::wstring windowText(HWND window) {
    // One character more than the text, for the terminator GetWindowTextW writes; the string is
    // then cut to the count it copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

INT_PTR CALLBACK inputBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<InputBoxState*>(lParam);
        // Only WM_INITDIALOG carries the state, so it is kept in DWLP_USER for WM_COMMAND to find.
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        SetWindowTextW(box, state->title.c_str());
        SetDlgItemTextW(box, InputBoxPromptId, state->prompt.c_str());
        HWND field = GetDlgItem(box, InputBoxFieldId);
        SetWindowTextW(field, state->defaultText.c_str());
        // Typing replaces the offered text; an arrow key keeps it for editing.
        SendMessageW(field, EM_SETSEL, 0, -1);
        SetFocus(field);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrW(box, DWLP_USER));
        if (LOWORD(wParam) == IDOK) {
            // The field is read before EndDialog, while the box and its controls still exist;
            // accepted marks this path, since the answer itself may be empty.
            state->answer = windowText(GetDlgItem(box, InputBoxFieldId));
            state->accepted = true;
            EndDialog(box, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, IDCANCEL);
            return TRUE;
        }
        // Other commands, such as the edit field's notifications, go on to the default dialog
        // handling.
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The prompt across the top, the list under it, the buttons at the bottom right.
DialogTemplate listBoxTemplate() {
    DialogTemplate box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 280, 190,
                       L"MS Shell Dlg", 8);
    box.add({StaticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 266, 20, ListBoxPromptId, L""});
    // LBS_NOTIFY makes the list send LBN_DBLCLK; without LBS_SORT the items keep the order they
    // are added in.
    box.add({ListBoxClass, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
             7, 30, 266, 132, ListBoxListId, L""});
    box.add({ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 169, 169, 50, 14, IDOK, L"OK"});
    box.add({ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 223, 169, 50, 14, IDCANCEL,
             toWide(text::Cancel)});
    return box;
}

struct ListBoxState {
    std::wstring title;
    std::wstring prompt;
    std::vector<std::wstring> items;
    std::optional<std::size_t> chosen;
};

INT_PTR CALLBACK listBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<ListBoxState*>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        SetWindowTextW(box, state->title.c_str());
        SetDlgItemTextW(box, ListBoxPromptId, state->prompt.c_str());
        HWND list = GetDlgItem(box, ListBoxListId);
        for (const std::wstring& item : state->items)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        // Index 0 is selected, so OK without a click chooses the first item; chooseItem never
        // opens the box with an empty list.
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        SetFocus(list);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        auto* state = reinterpret_cast<ListBoxState*>(GetWindowLongPtrW(box, DWLP_USER));
        // A double click on an item ends the box as OK does.
        const bool doubleClicked = LOWORD(wParam) == ListBoxListId && HIWORD(wParam) == LBN_DBLCLK;
        if (LOWORD(wParam) == IDOK || doubleClicked) {
            const LRESULT selected =
                SendMessageW(GetDlgItem(box, ListBoxListId), LB_GETCURSEL, 0, 0);
            // With no selection, chosen stays empty, as after Cancel.
            if (selected != LB_ERR)
                state->chosen = static_cast<std::size_t>(selected);
            EndDialog(box, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace

Win32Dialogs::Win32Dialogs(std::function<HWND()> owner) : m_owner(std::move(owner)) {}

HWND Win32Dialogs::owner() const {
    HWND window = m_owner ? m_owner() : nullptr;
    // A window already destroyed cannot own a box; the box then stands alone.
    return window && IsWindow(window) ? window : nullptr;
}

std::string Win32Dialogs::askText(const std::string& prompt, const std::string& title,
                                  const std::string& defaultText) {
    InputBoxState state{toWide(title), toWide(prompt), toWide(defaultText), {}, false};
    const DialogTemplate box = inputBoxTemplate();
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.get(), owner(), inputBoxProcedure,
                                reinterpret_cast<LPARAM>(&state));
    // -1 means the box could not be shown; lastFailure reads the error at once.
    if (result == -1)
        throw lastFailure("cannot show the input box");
    // Cancel, the close box, Esc, or the owner closing and taking the box along.
    if (!state.accepted)
        return {};
    return toUtf8(state.answer);
}

std::optional<std::size_t> Win32Dialogs::chooseItem(const std::string& prompt,
                                                    const std::string& title,
                                                    const std::vector<std::string>& items) {
    // Nothing to choose from: no box is shown, and the answer is no choice.
    if (items.empty())
        return std::nullopt;
    ListBoxState state{toWide(title), toWide(prompt), {}, std::nullopt};
    for (const std::string& item : items)
        state.items.push_back(toWide(item));
    const DialogTemplate box = listBoxTemplate();
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.get(), owner(), listBoxProcedure,
                                reinterpret_cast<LPARAM>(&state)) == -1)
        throw lastFailure("cannot show the list to choose from");
    // Unsorted, the list's order is the items': the index is theirs.
    return state.chosen;
}

void Win32Dialogs::showWarning(const std::string& text, const std::string& title) {
    // However the box closes (OK, Enter, Esc, the close box) is the same to the program.
    if (!MessageBoxW(owner(), toWide(text).c_str(), toWide(title).c_str(), MB_ICONWARNING | MB_OK))
        throw lastFailure("cannot show the message box");
}

} // namespace nuvra::win32
