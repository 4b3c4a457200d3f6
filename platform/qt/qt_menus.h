#pragma once

#include "platform/toolkit/toolkit.h"

#include <QAction>
#include <QMenuBar>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nuvra::qt {

// The menus of one menu bar, their items and submenus found by name. Radio items are checkable
// actions in an exclusive group, one for each run of consecutive radio items; a checkable item
// is a checkable action of its own, which Qt turns over as it is triggered.
class QtMenus : public Menu {
public:
    // `dispatcher` wraps a handler so that it runs, and fails, as the window's others do.
    using Dispatcher = std::function<std::function<void()>(Handler)>;
    QtMenus(QMenuBar* bar, Dispatcher dispatcher)
        : m_bar(bar), m_dispatcher(std::move(dispatcher)) {}

    Menu& add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening);

    void setItemEnabled(const std::string& name, bool enabled) override {
        action(name)->setEnabled(enabled);
    }
    bool itemEnabled(const std::string& name) const override { return action(name)->isEnabled(); }
    void checkRadioItem(const std::string& name) override { action(name)->setChecked(true); }
    bool itemChecked(const std::string& name) const override { return action(name)->isChecked(); }
    void setItemChecked(const std::string& name, bool checked) override {
        action(name)->setChecked(checked);
    }

private:
    void addEntries(QMenu* menu, std::vector<MenuEntry>& entries);
    QAction* action(const std::string& name) const;

    QMenuBar* m_bar;
    Dispatcher m_dispatcher;
    std::map<std::string, QAction*> m_actions; // owned by their menus
};

} // namespace nuvra::qt
