// Opzioni › Avvia all'accesso: the program started with the user's session. The check mark shows
// what the system holds, read as the menu opens and again after each change, never a choice
// remembered here.

#include "clock_window.h"
#include "clock_window_design.h"
#include "core/italian_texts.h"
#include "platform/services/platform_error.h"

namespace nuvra {

void ClockWindow::onLoginStartChosen() {
    // The toolkit has turned the mark over: it now shows what the user asks for.
    const bool wanted = m_optionsMenu->itemChecked(design::loginStartItem().name);
    try {
        if (wanted)
            m_services.loginStart.enable();
        else
            m_services.loginStart.disable();
    } catch (const PlatformError& e) {
        m_services.dialogs.showWarning(text::loginStartNotChanged(wanted, e.what()),
                                       text::BoxTitle);
    }
    showLoginStart();
}

void ClockWindow::showLoginStart() {
    bool enabled = false;
    try {
        enabled = m_services.loginStart.enabled();
    } catch (const PlatformError& e) {
        // Unchecked: it cannot be said to be on. Said once, not at every opening of the menu.
        if (m_loginStartUnread.admit(e.what()))
            m_services.diagnostics.report(text::loginStartUnknown(e.what()));
    }
    m_optionsMenu->setItemChecked(design::loginStartItem().name, enabled);
}

} // namespace nuvra
