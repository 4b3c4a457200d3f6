#include "frm_vantor.h"

#include "core/palette.h"
#include "core/set_time_flow.h"
#include "core/shutdown_commands.h"
#include "core/time_text.h"

namespace nuvra {

// The shutdown timer keeps no variables: its state is the three timers' Enabled flags, and it
// is armed exactly while Command1 shows red.

void frmVantor::Command1_Click() {
    // A text that can never match the clock would arm a shutdown that never comes, so it is
    // refused; an accepted time is written back in the HH:MM form the watcher compares against.
    const std::string typed = Text1.text();
    const auto shutdownTime = normalisedShutdownTime(typed);
    if (!shutdownTime) {
        m_services.dialogs.showMessage(invalidTimeWarning(typed), MessageStyleWarningOk, BoxTitle);
        return;
    }
    if (*shutdownTime != typed)
        Text1.setText(*shutdownTime);

    Timer1.setEnabled(true);
    Me.setWindowState(WindowState::Minimized);
    Me.setCaption(ArmedCaptionPrefix + Text1.text());
    Command1.setBackColor(Red);
    Command2.setVisible(true);
    const std::string armedTime = Text1.text();
    m_services.notices.armed(armedTime);
    showWarnings(m_warnings.arm(armedTime, CurrentTimeText()));
}

void frmVantor::Command2_Click() {
    if (Command1.backColor() == Red) {
        Command1.setBackColor(Green);
        Timer1.setEnabled(false);
        Timerchiu1.setEnabled(false);
        Timerchiu2.setEnabled(false);
        m_warnings.disarm();
        m_services.notices.disarmed();
    }
    Command2.setVisible(false);
}

void frmVantor::Timer1_Timer() {
    Text3.setText(CurrentTimeText());
    // Text3 keeps five characters, so the clock's HH:MM:SS reads back as HH:MM, as Text1 holds.
    const std::string watched = Text1.text();
    const std::string now = Text3.text();
    if (watched == now)
        Timerchiu1.setEnabled(true);
    // The warnings are decided here, at ticks the watcher makes anyway.
    showWarnings(m_warnings.tick(watched, now));
}

void frmVantor::showWarnings(const ShutdownWarnings::Step& step) {
    if (step.withdraw)
        m_services.notices.withdrawWarning();
    if (step.show)
        m_services.notices.warn(*step.show);
}

// A click on a warning brings the window back, to see the time or to disarm there.
void frmVantor::Notice_Click() {
    Me.setWindowState(WindowState::Normal);
    Me.activate();
}

void frmVantor::Timerchiu1_Timer() {
    m_keys.typeKeys(MenuKeyText, true);
    m_keys.typeKeys(UpKeyText, true);
    m_keys.typeKeys(EnterKeyText, true);
    m_keys.typeKeys(TabKeyText, true);
    m_keys.typeKeys(EnterKeyText, true);
    m_programs.startProgram(ExitWindowsCommandLine, MinimizedWithFocus);
    Timerchiu2.setEnabled(true);
}

void frmVantor::Timerchiu2_Timer() {
    Timerchiu1.setEnabled(false);
    for (int repeat = 0; repeat < 3; ++repeat) {
        m_keys.typeKeys(TabKeyText, false);
        m_keys.typeKeys(EnterKeyText, false);
        m_programs.startProgram(ExitWindowsCommandLine, MinimizedWithFocus);
    }
}

} // namespace nuvra
