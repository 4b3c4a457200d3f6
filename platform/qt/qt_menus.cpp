#include "qt_menus.h"

#include "platform/services/platform_error.h"

#include <QActionGroup>
#include <QMenu>

namespace nuvra::qt {

Menu& QtMenus::add(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) {
    QMenu* qmenu = m_bar->addMenu(QString::fromStdString(menu.caption));
    qmenu->setObjectName(QString::fromStdString(menu.name));
    m_actions[menu.name] = qmenu->menuAction();
    if (opening.run)
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, m_dispatcher(std::move(opening)));
    addEntries(qmenu, entries);
    return *this;
}

void QtMenus::addEntries(QMenu* menu, std::vector<MenuEntry>& entries) {
    QActionGroup* group = nullptr;
    for (MenuEntry& entry : entries) {
        const QString caption = QString::fromStdString(entry.item.caption);
        QAction* action = nullptr;
        if (!entry.submenu.empty()) {
            QMenu* submenu = menu->addMenu(caption);
            action = submenu->menuAction();
            addEntries(submenu, entry.submenu);
        } else {
            action = menu->addAction(caption);
            QObject::connect(action, &QAction::triggered, action,
                             m_dispatcher(std::move(entry.click)));
        }
        action->setObjectName(QString::fromStdString(entry.item.name));
        m_actions[entry.item.name] = action;
        if (!entry.item.radio) {
            action->setCheckable(entry.item.checkable);
            group = nullptr;
            continue;
        }
        if (!group)
            group = new QActionGroup(menu);
        action->setCheckable(true);
        group->addAction(action);
    }
}

QAction* QtMenus::action(const std::string& name) const {
    const auto it = m_actions.find(name);
    if (it == m_actions.end())
        throw PlatformError("no menu item named " + name);
    return it->second;
}

} // namespace nuvra::qt
