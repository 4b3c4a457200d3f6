#pragma once

#include "platform/runtime/handler_dispatch.h"
#include "platform/toolkit/toolkit.h"

#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace nuvra::win32 {

// The window's menu bar: menus of items and submenus, found by name, that run their handlers
// when chosen. The window destroys the menus with itself.
class MenuBar : public Menu {
public:
    explicit MenuBar(HandlerDispatch& dispatch);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    HMENU handle() const { return m_bar; }
    Menu& add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening);
    // WM_COMMAND from a menu: runs the item's handler, a radio item checked first and a
    // checkable one's mark turned over; a greyed
    // item's does not run. Returns false when `command` is none of the items'.
    bool choose(UINT command);
    // WM_INITMENUPOPUP: runs the opening handler when `popup` is one of the bar's menus.
    void opening(HMENU popup);
    // The command number of the item `name`; throws PlatformError when there is none.
    UINT command(const std::string& name) const;

    void setItemEnabled(const std::string& name, bool enabled) override;
    bool itemEnabled(const std::string& name) const override;
    void checkRadioItem(const std::string& name) override;
    bool itemChecked(const std::string& name) const override;
    void setItemChecked(const std::string& name, bool checked) override;

private:
    struct Item {
        std::string name;
        Handler click;
        HMENU parent;
        UINT position;
        bool radio;
        bool checkable;
    };

    void addEntries(HMENU popup, std::vector<MenuEntry>& entries);
    std::size_t at(const std::string& name) const;
    UINT state(const Item& item) const;

    HandlerDispatch& m_dispatch;
    HMENU m_bar;
    std::vector<Item> m_items; // by command number from FirstCommand
    std::vector<std::pair<HMENU, Handler>> m_openings;
};

} // namespace nuvra::win32
