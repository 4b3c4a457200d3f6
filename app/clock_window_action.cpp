// The action the switch-off time brings: the Azione submenu, and the choice kept in the settings.

#include "clock_window.h"
#include "clock_window_design.h"
#include "core/outside_text.h"
#include "core/settings_names.h"
#include "platform/services/platform_error.h"

namespace nuvra {

// Each entry captures its action by value, so the one shared handler knows which item was picked;
// item names come from design::actionItem, the same names the opening handler checks.
std::vector<MenuEntry> ClockWindow::actionEntries() {
    std::vector<MenuEntry> entries;
    for (ShutdownAction action : AllActions)
        entries.push_back(
            {design::actionItem(action),
             {"choosing the switch-off action", [this, action] { onActionChosen(action); }},
             {}});
    return entries;
}

void ClockWindow::onActionChosen(ShutdownAction action) {
    // The session hears of the choice only when the shutdown timer accepted it.
    if (m_shutdown.chooseAction(action))
        publishState();
}

void ClockWindow::publishState(const std::string& shutdownTime) {
    const RunningProgram* program = m_shutdown.awaitedProgram();
    // With no awaited program or idle minutes, the session gets pid 0, an empty name and 0
    // minutes; the time is empty unless a caller passes it.
    m_services.session.publish({m_shutdown.armed(), shutdownTime, m_shutdown.action(),
                                m_shutdown.dailyArmed(), program ? program->pid : 0,
                                program ? program->name : std::string(),
                                m_shutdown.awaitedIdleMinutes().value_or(0)});
}

void ClockWindow::onOptionsMenuOpening() {
    // The radio mark follows the timer's action, not the last click.
    m_optionsMenu->checkRadioItem(design::actionItem(m_shutdown.action()).name);
    m_optionsMenu->setItemChecked(design::dailyItem().name, m_shutdown.daily());
    // Disarm to change it: the armed minute brings what was announced.
    m_optionsMenu->setItemEnabled(design::actionMenu().name, !m_shutdown.armed());
    m_optionsMenu->setItemEnabled(design::programEndItem().name, !m_shutdown.armed());
    m_optionsMenu->setItemEnabled(design::idleItem().name, !m_shutdown.armed());
    // Hibernate is greyed whenever the power service says it is not possible.
    m_optionsMenu->setItemEnabled(design::actionItem(ShutdownAction::Hibernate).name,
                                  m_services.powerOff.canHibernate());
    showLoginStart();
}

void ClockWindow::loadAction() {
    // The location is built before the check because both reports below use it.
    const std::string location =
        m_services.settings.location(settings::App, settings::ShutdownSection, settings::ActionKey);
    // As with the colors, unreadable settings are said once and left alone.
    if (m_settingsUnreadable)
        return;
    try {
        m_storedAction = m_services.settings.readSetting(settings::App, settings::ShutdownSection,
                                                         settings::ActionKey);
    } catch (const PlatformError& e) {
        m_settingsUnreadable = true;
        m_services.diagnostics.report("cannot read the switch-off action " + location + " (" +
                                      e.what() + "); switching off");
        return;
    }
    // An empty stored action leaves the timer's action as it is and is not reported.
    if (m_storedAction->empty())
        return;
    // A text that is not one of the listed names is reported, and the choice is left unchanged.
    if (const auto action = parseStoredAction(*m_storedAction))
        m_shutdown.chooseAction(*action);
    else
        m_services.diagnostics.report("the switch-off action " + location + " is \"" +
                                      shownOutsideText(*m_storedAction) +
                                      "\", not poweroff, reboot, suspend, hibernate, logout or "
                                      "lock; switching off, and the text left "
                                      "as it is");
}

void ClockWindow::saveAction() {
    // m_storedAction stays empty when the key was never read, and actionSettingToWrite decides
    // from it and the current action whether to write.
    if (const auto text = actionSettingToWrite(m_storedAction, m_shutdown.action()))
        m_services.settings.writeSetting(settings::App, settings::ShutdownSection,
                                         settings::ActionKey, *text);
}

} // namespace nuvra
