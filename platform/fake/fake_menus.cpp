/*
 * Keeps the menu bar as one flat list in display order, where each entry holds the index of the
 * menu or submenu it sits in, so a test can open menus, choose items and read captions back as a
 * user would. Items are found by name through at, which takes the first match and throws
 * PlatformError otherwise. choose climbs the parent indices to the bar's menu and opens it. It
 * then sets radio or check state and dispatches the item's handler.
 */
#include "fake_menus.h"

#include "platform/services/platform_error.h"

namespace nuvra::fake {

// The menu's own entry has no parent and no radio or check flag, and its handler is the opening
// handler rather than a click.
Menu& FakeMenus::add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) {
    m_items.push_back(
        {menu.name, menu.caption, false, false, NoParent, std::move(opening), true, false});
    addEntries(entries, m_items.size() - 1);
    return *this;
}

void FakeMenus::addEntries(std::vector<MenuEntry>& entries, std::size_t parent) {
    for (MenuEntry& entry : entries) {
        m_items.push_back({entry.item.name, entry.item.caption, entry.item.radio,
                           entry.item.checkable, parent, std::move(entry.click), true, false});
        // Recursing right after the push puts each submenu's items directly after their caption,
        // so a child's index is always greater than its parent's.
        addEntries(entry.submenu, m_items.size() - 1);
    }
}

std::size_t FakeMenus::at(const std::string& name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return i;
    throw PlatformError("no menu item named " + name);
}

void FakeMenus::setItemEnabled(const std::string& name, bool enabled) {
    m_items[at(name)].enabled = enabled;
}

void FakeMenus::checkRadioItem(const std::string& name) {
    const std::size_t chosen = at(name);
    const auto inGroup = [&](std::size_t i) {
        return m_items[i].radio && m_items[i].parent == m_items[chosen].parent;
    };
    // A radio group is the run of adjacent radio items that share the chosen item's parent. With
    // radio items 4, 5 and 6 under menu 3, choosing 5 checks 5 and unchecks 4 and 6.
    std::size_t first = chosen, last = chosen;
    while (first > 0 && inGroup(first - 1))
        --first;
    while (last + 1 < m_items.size() && inGroup(last + 1))
        ++last;
    for (std::size_t i = first; i <= last; ++i)
        m_items[i].checked = i == chosen;
}

void FakeMenus::open(const std::string& name) {
    if (const Handler& opening = m_items[at(name)].handler; opening.run)
        m_dispatch(opening, name);
}

bool FakeMenus::choose(const std::string& name) {
    std::size_t menu = 0;
    try {
        menu = at(name);
    } catch (const PlatformError&) {
        return false;
    }
    const std::size_t chosen = menu;
    while (m_items[menu].parent != NoParent)
        menu = m_items[menu].parent;
    open(m_items[menu].name);
    // The menu opens first, as a click would open it. The greyed check covers the item and every
    // menu above it, and a greyed item still returns true without toggling or dispatching.
    for (std::size_t i = chosen; i != NoParent; i = m_items[i].parent)
        if (!m_items[i].enabled)
            return true;
    if (m_items[chosen].radio)
        checkRadioItem(name);
    else if (m_items[chosen].checkable)
        m_items[chosen].checked = !m_items[chosen].checked;
    m_dispatch(m_items[chosen].handler, name);
    return true;
}

std::vector<std::string> FakeMenus::captions() const {
    std::vector<std::string> shown;
    for (const Item& item : m_items)
        shown.push_back(item.caption);
    return shown;
}

} // namespace nuvra::fake
