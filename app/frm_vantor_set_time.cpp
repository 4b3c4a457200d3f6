/*
 * The Opzioni menu's way to set the system clock: the current time is offered for editing, and
 * setTimeStep decides from the offered and typed texts whether to do nothing, warn or set.
 */
#include "frm_vantor.h"

#include "core/set_time_flow.h"

namespace nuvra {

void frmVantor::mnuSetTime_Click() {
    const std::string offered = CurrentTimeText();
    const std::string answer = m_services.dialogs.askText(SetTimePrompt, BoxTitle, offered);
    const SetTimeStep step = setTimeStep(offered, answer);
    switch (step.action) {
    case SetTimeStep::Action::Nothing:
        return;
    case SetTimeStep::Action::Warn:
        m_services.dialogs.showMessage(step.warning, MessageStyleWarningOk, BoxTitle);
        return;
    case SetTimeStep::Action::Set:
        try {
            // SetTimeRefused is caught and shown as a warning, so a refusal ends inside this
            // handler.
            m_services.systemTime.setSystemTime(step.time);
        } catch (const SetTimeRefused& e) {
            m_services.dialogs.showMessage(refusedTimeWarning(e.what()), MessageStyleWarningOk,
                                           BoxTitle);
        }
        return;
    }
}

} // namespace nuvra
