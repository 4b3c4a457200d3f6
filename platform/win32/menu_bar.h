#pragma once

#include "platform/handler_dispatch.h"
#include "platform/toolkit.h"

#include <vector>

#include <windows.h>

namespace nuvra::win32 {

// The window's menu bar: menus of items that run their handlers when chosen. The window
// destroys the menus with itself.
class MenuBar {
public:
    explicit MenuBar(HandlerDispatch& dispatch);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    HMENU handle() const { return m_bar; }
    void add(const MenuDesign& menu, std::vector<MenuEntry> entries);
    // Returns false when `command` is none of the items'.
    bool choose(UINT command);

private:
    HandlerDispatch& m_dispatch;
    HMENU m_bar;
    std::vector<Handler> m_items; // by command number from FirstCommand
};

} // namespace nuvra::win32
