#include "frm_vantor.h"

#include "core/set_time_flow.h"

namespace nuvra {

void frmVantor::mnuSetTime_Click() {
    const std::string offered = CurrentTimeText();
    const std::string answer = m_services.dialogs.askText(SetTimePrompt, BoxTitle, offered);
    if (!answerNeedsSetting(offered, answer))
        return;
    try {
        m_services.systemTime.setSystemTime(answer);
    } catch (const SetTimeError& e) {
        const std::string warning = e.kind() == SetTimeError::Kind::InvalidTime
                                        ? invalidTimeWarning(answer)
                                        : refusedTimeWarning(e.what());
        m_services.dialogs.showMessage(warning, MessageStyleWarningOk, BoxTitle);
    }
}

} // namespace nuvra
