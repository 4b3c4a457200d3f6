#pragma once

#include "platform/toolkit/toolkit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nuvra::fake {

// The menu bar's menus, kept as lists: a test opens and chooses as a user would, and reads back
// what would be shown.
class FakeMenus : public Menu {
public:
    // `dispatch` runs a handler, with the name of its item or menu.
    using Dispatch = std::function<void(const Handler&, const std::string&)>;
    explicit FakeMenus(Dispatch dispatch) : m_dispatch(std::move(dispatch)) {}

    Menu& add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening);

    void setItemEnabled(const std::string& name, bool enabled) override;
    bool itemEnabled(const std::string& name) const override { return m_items[at(name)].enabled; }
    void checkRadioItem(const std::string& name) override;
    bool itemChecked(const std::string& name) const override { return m_items[at(name)].checked; }
    void setItemChecked(const std::string& name, bool checked) override {
        m_items[at(name)].checked = checked;
    }

    // Runs the opening handler of the menu `name`.
    void open(const std::string& name);
    // Opens the item's menu, then chooses the item unless it, or a submenu on the way, is greyed.
    // False when no item is named so.
    bool choose(const std::string& name);
    // The menus' and items' captions in the order shown, submenus' items after their captions.
    std::vector<std::string> captions() const;

private:
    static constexpr std::size_t NoParent = SIZE_MAX; // the bar's own menus

    struct Item {
        std::string name;
        std::string caption;
        bool radio = false;
        bool checkable = false;
        std::size_t parent = NoParent; // the submenu or menu it is in
        Handler handler;               // the click of an item, the opening of a menu
        bool enabled = true;
        bool checked = false;
    };

    void addEntries(std::vector<MenuEntry>& entries, std::size_t parent);
    // The item's place in the list; throws PlatformError when no item is named so.
    std::size_t at(const std::string& name) const;

    Dispatch m_dispatch;
    std::vector<Item> m_items; // in the order shown
};

} // namespace nuvra::fake
