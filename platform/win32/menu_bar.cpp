#include "menu_bar.h"

#include "wide_text.h"
#include "win32_error.h"

namespace nuvra::win32 {

namespace {
// Clear of the small numbers dialogs use for their buttons.
constexpr UINT FirstCommand = 1000;
} // namespace

MenuBar::MenuBar(HandlerDispatch& dispatch) : m_dispatch(dispatch), m_bar(CreateMenu()) {
    if (!m_bar)
        throw lastFailure("cannot create the menu bar");
}

void MenuBar::add(const MenuDesign& menu, std::vector<MenuEntry> entries) {
    const HMENU popup = CreatePopupMenu();
    if (!popup)
        throw lastFailure("cannot create the menu " + menu.name);
    for (MenuEntry& entry : entries) {
        const auto command = static_cast<UINT_PTR>(FirstCommand + m_items.size());
        if (!AppendMenuW(popup, MF_STRING, command, toWide(entry.item.caption).c_str())) {
            const PlatformError error = lastFailure("cannot add the menu item " + entry.item.name);
            DestroyMenu(popup);
            throw error;
        }
        m_items.push_back(std::move(entry.click));
    }
    if (!AppendMenuW(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                     toWide(menu.caption).c_str())) {
        const PlatformError error = lastFailure("cannot add the menu " + menu.name);
        DestroyMenu(popup);
        throw error;
    }
}

bool MenuBar::choose(UINT command) {
    if (command < FirstCommand || command - FirstCommand >= m_items.size())
        return false;
    // A copy: the handler may close the window, and the menus with it.
    const Handler item = m_items[command - FirstCommand];
    m_dispatch.run(item);
    return true;
}

} // namespace nuvra::win32
