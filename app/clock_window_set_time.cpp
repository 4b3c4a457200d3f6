/*
 * Offers the current time for editing, lets setTimeStep judge the answer against what was offered,
 * and then does nothing, shows its warning, or asks the system to take the new time.
 */
#include "clock_window.h"

#include "core/italian_texts.h"
#include "core/set_time_flow.h"

namespace nuvra {

void ClockWindow::onSetTimeChosen() {
    const std::string offered = timeText(m_services.clock.now());
    const std::string answer =
        m_services.dialogs.askText(text::SetTimePrompt, text::BoxTitle, offered);
    const SetTimeStep step = setTimeStep(offered, answer);
    switch (step.action) {
    case SetTimeStep::Action::Nothing:
        return;
    case SetTimeStep::Action::Warn:
        m_services.dialogs.showWarning(step.warning, text::BoxTitle);
        return;
    case SetTimeStep::Action::Set:
        try {
            // A refusal from the system is shown as a warning carrying its reason, and the handler
            // still returns normally.
            m_services.systemTime.setSystemTime(step.time);
        } catch (const SetTimeRefused& e) {
            m_services.dialogs.showWarning(text::refusedTime(e.what()), text::BoxTitle);
        }
        return;
    }
}

} // namespace nuvra
