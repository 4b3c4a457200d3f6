// The action the switch-off time brings: the Azione submenu.

#include "clock_window.h"
#include "clock_window_design.h"

namespace nuvra {

std::vector<MenuEntry> ClockWindow::actionEntries() {
    std::vector<MenuEntry> entries;
    for (ShutdownAction action : AllActions)
        entries.push_back(
            {design::actionItem(action),
             {"choosing the switch-off action", [this, action] { onActionChosen(action); }},
             {}});
    return entries;
}

void ClockWindow::onOptionsMenuOpening() {
    m_optionsMenu->checkRadioItem(design::actionItem(m_shutdown.action()).name);
    // Disarm to change it: the armed minute brings what was announced.
    m_optionsMenu->setItemEnabled(design::actionMenu().name, !m_shutdown.armed());
    m_optionsMenu->setItemEnabled(design::actionItem(ShutdownAction::Hibernate).name,
                                  m_services.powerOff.canHibernate());
}

} // namespace nuvra
