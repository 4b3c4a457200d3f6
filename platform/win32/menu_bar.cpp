/*
 * Builds a Windows menu bar from designed entries and keeps, for every item and submenu, its name,
 * handler, parent menu and position. An item's command number is FirstCommand plus its index in
 * that list, so WM_COMMAND maps back to the item by subtraction. The state calls look an item up
 * by name and act on it by its position in its parent menu. choose and opening run handlers
 * through the dispatch, on copies, because a handler may tear the menus down.
 */
#include "menu_bar.h"

#include "wide_text.h"
#include "win32_error.h"

namespace nuvra::win32 {

namespace {
// Clear of the small numbers dialogs use for their buttons.
constexpr UINT FirstCommand = 1000;
} // namespace

MenuBar::MenuBar(HandlerDispatch& dispatch) : m_dispatch(dispatch), m_bar(CreateMenu()) {
    // A null handle means CreateMenu failed, and nothing is left to free.
    if (!m_bar)
        throw lastFailure("cannot create the menu bar");
}

Menu& MenuBar::add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) {
    const HMENU popup = CreatePopupMenu();
    if (!popup)
        throw lastFailure("cannot create the menu " + menu.name);
    // The popup is not in the bar yet, so it is destroyed here on failure; once appended, it goes
    // with the bar.
    try {
        addEntries(popup, entries);
    } catch (...) {
        DestroyMenu(popup);
        throw;
    }
    if (!AppendMenuW(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                     toWide(menu.caption).c_str())) {
        // The error is read before DestroyMenu, which could change the thread's last error.
        const PlatformError error = lastFailure("cannot add the menu " + menu.name);
        DestroyMenu(popup);
        throw error;
    }
    // opening matches this handle against the menu named by WM_INITMENUPOPUP.
    m_openings.emplace_back(popup, std::move(opening));
    return *this;
}

// Submenus are items too, with a command number that is never sent, so that one lookup by name
// serves both.
void MenuBar::addEntries(HMENU popup, std::vector<MenuEntry>& entries) {
    for (MenuEntry& entry : entries) {
        // Each new item goes at the end: its position is the count of items already in the popup,
        // so it is 2 after two items. The state calls use this position later.
        const auto position = static_cast<UINT>(GetMenuItemCount(popup));
        const std::wstring caption = toWide(entry.item.caption);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.fType = entry.item.radio ? MFT_RADIOCHECK : MFT_STRING;
        // Numbers follow m_items depth first. Example: a menu holding "Open" and then a submenu
        // "Recent" with two items gives Open 1000, Recent 1001 and its items 1002 and 1003.
        info.wID = static_cast<UINT>(FirstCommand + m_items.size());
        info.dwTypeData = const_cast<wchar_t*>(caption.c_str());
        // The item is recorded before its submenu is filled, so its index comes before its
        // children's indices.
        m_items.push_back({entry.item.name, std::move(entry.click), popup, position,
                           entry.item.radio, entry.item.checkable});
        HMENU submenu = nullptr;
        if (!entry.submenu.empty()) {
            submenu = CreatePopupMenu();
            if (!submenu)
                throw lastFailure("cannot create the submenu " + entry.item.name);
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = submenu;
            try {
                addEntries(submenu, entry.submenu);
            } catch (...) {
                DestroyMenu(submenu);
                throw;
            }
        }
        if (!InsertMenuItemW(popup, position, TRUE, &info)) {
            const PlatformError error = lastFailure("cannot add the menu item " + entry.item.name);
            if (submenu)
                DestroyMenu(submenu);
            throw error;
        }
    }
}

// A linear search that returns the first match, so the first of two items with the same name wins.
std::size_t MenuBar::at(const std::string& name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return i;
    throw PlatformError("no menu item named " + name);
}

UINT MenuBar::command(const std::string& name) const {
    return static_cast<UINT>(FirstCommand + at(name));
}

UINT MenuBar::state(const Item& item) const {
    return GetMenuState(item.parent, item.position, MF_BYPOSITION);
}

void MenuBar::setItemEnabled(const std::string& name, bool enabled) {
    // at throws for an unknown name before anything is indexed.
    const Item& item = m_items[at(name)];
    EnableMenuItem(item.parent, item.position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool MenuBar::itemEnabled(const std::string& name) const {
    return !(state(m_items[at(name)]) & (MF_GRAYED | MF_DISABLED));
}

void MenuBar::checkRadioItem(const std::string& name) {
    const std::size_t chosen = at(name);
    const Item& item = m_items[chosen];
    // The group: the radio items next to it in its menu.
    const auto inGroup = [&](std::size_t i) {
        return m_items[i].radio && m_items[i].parent == item.parent;
    };
    std::size_t first = chosen, last = chosen;
    // Walks outward over neighbouring entries of m_items that are radio items of the same parent.
    // Example: radio items at indices 4 to 6, choosing 5, gives first 4 and last 6, and their
    // positions bound the group.
    while (first > 0 && inGroup(first - 1))
        --first;
    while (last + 1 < m_items.size() && inGroup(last + 1))
        ++last;
    if (!CheckMenuRadioItem(item.parent, m_items[first].position, m_items[last].position,
                            item.position, MF_BYPOSITION))
        throw lastFailure("cannot check the menu item " + name);
}

bool MenuBar::itemChecked(const std::string& name) const {
    return state(m_items[at(name)]) & MF_CHECKED;
}

void MenuBar::setItemChecked(const std::string& name, bool checked) {
    const Item& item = m_items[at(name)];
    // CheckMenuItem returns -1 only when the item does not exist.
    if (CheckMenuItem(item.parent, item.position,
                      MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED)) ==
        static_cast<DWORD>(-1))
        throw PlatformError("cannot check the menu item " + name + ": it is not in its menu");
}

bool MenuBar::choose(UINT command) {
    // The first test rejects a command below FirstCommand, so the unsigned subtraction never
    // wraps.
    if (command < FirstCommand || command - FirstCommand >= m_items.size())
        return false;
    const Item& item = m_items[command - FirstCommand];
    // A greyed item's command counts as handled, returning true, but nothing runs.
    if (state(item) & (MF_GRAYED | MF_DISABLED))
        return true;
    // The mark changes before the handler runs, so the handler sees the new state.
    if (item.radio)
        checkRadioItem(item.name);
    else if (item.checkable)
        setItemChecked(item.name, !itemChecked(item.name));
    // A copy: the handler may close the window, and the menus with it.
    const Handler click = item.click;
    m_dispatch.run(click);
    return true;
}

void MenuBar::opening(HMENU popup) {
    // Only the first entry for this popup is used, and only when its handler has something to run.
    for (const auto& [menu, handler] : m_openings)
        if (menu == popup && handler.run) {
            const Handler opening = handler;
            m_dispatch.run(opening);
            return;
        }
}

} // namespace nuvra::win32
