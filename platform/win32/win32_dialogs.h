#pragma once

// Modal boxes on the Windows API, in Italian: the set-time menu's input box and the list a
// program is chosen from, built from dialog templates made in memory, and the warning box, a
// MessageBox. Both belong to the window the
// owner function gives at the moment they open (none: they stand alone), which stays disabled
// while they are up. Their modal loops go on dispatching the owner's WM_TIMER messages, so the
// window's timers keep running. Texts are shown as they are: an "&" is not an access key.

#include "platform/services/dialogs.h"

#include <windows.h>

#include <functional>

namespace nuvra::win32 {

class Win32Dialogs : public Dialogs {
public:
    explicit Win32Dialogs(std::function<HWND()> owner);

    // The prompt, an edit field holding the default text, selected, "OK" (the default button)
    // and "Annulla". Throws PlatformError when the box cannot be shown.
    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override;
    // The prompt over a list of the items, the first selected, "OK" (the default button, also a
    // double click) and "Annulla". Throws PlatformError when the box cannot be shown.
    std::optional<std::size_t> chooseItem(const std::string& prompt, const std::string& title,
                                          const std::vector<std::string>& items) override;
    void showWarning(const std::string& text, const std::string& title) override;

private:
    HWND owner() const;

    std::function<HWND()> m_owner;
};

// The control identifiers of the input box, for whoever drives it from outside.
inline constexpr int InputBoxPromptId = 100;
inline constexpr int InputBoxFieldId = 101;
// And those of the list box.
inline constexpr int ListBoxPromptId = 110;
inline constexpr int ListBoxListId = 111;

} // namespace nuvra::win32
