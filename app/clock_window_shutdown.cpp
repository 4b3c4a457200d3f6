#include "clock_window.h"

#include "clock_window_design.h"
#include "core/inhibitor_lines.h"
#include "core/italian_texts.h"
#include "core/palette.h"
#include "core/time_text.h"

namespace nuvra {

// The handlers hand each event to the shutdown timer, which decides; the window shows its
// state and carries out what it asks.

void ClockWindow::onArmClicked() {
    m_shutdown.arm(shutdownTimeBox.text(), m_services.clock.now());
}

void ClockWindow::onDisarmClicked() {
    m_shutdown.disarm();
    // Also with nothing armed: a disarm button left showing goes.
    showArmButtons(false);
}

// The one place the buttons tell armed from disarmed: red with the disarm button over it, or
// green alone.
void ClockWindow::showArmButtons(bool armed) {
    armButton.setBackColor(armed ? Red : Green);
    disarmButton.setVisible(armed);
}

std::optional<std::string> ClockWindow::onArmRequested(const std::string& what,
                                                       const std::string& action, ArmKind kind) {
    if (kind == ArmKind::Idle) {
        const IdleRequestReading reading = readIdleRequest(what, action);
        if (!reading.request)
            return reading.refusal;
        return armAfterIdle(reading.request->minutes, reading.request->action);
    }
    if (kind == ArmKind::ProgramEnd) {
        const ProgramRequestReading reading = readProgramRequest(what, action);
        if (!reading.request)
            return reading.refusal;
        try {
            return armAfterProgram(m_services.programs.choose(reading.request->program),
                                   reading.request->action);
        } catch (const PlatformError& e) {
            return std::string(e.what());
        }
    }
    const bool daily = kind == ArmKind::DailyTime;
    ShutdownRequestReading reading = readShutdownRequest(what, action);
    if (!reading.request)
        return reading.refusal;
    if (daily && reading.request->kind != ShutdownRequest::Kind::TimeOfDay)
        return std::string(text::DailyNeedsTimeOfDay);
    reading.request->daily = daily;
    if (const auto refusal = unavailable(reading.request->action))
        return refusal;
    if (!m_shutdown.arm(*reading.request, m_services.clock.now()))
        return std::string(text::ClockClosing);
    return std::nullopt;
}

// Asked of whatever arms for an action named with it: the menu offers only what can be done.
std::optional<std::string> ClockWindow::unavailable(std::optional<ShutdownAction> action) {
    if (action == ShutdownAction::Hibernate && !m_services.powerOff.canHibernate())
        return std::string(text::HibernateUnavailable);
    return std::nullopt;
}

std::optional<std::string> ClockWindow::armAfterProgram(const RunningProgram& program,
                                                        std::optional<ShutdownAction> action) {
    if (const auto refusal = unavailable(action))
        return refusal;
    try {
        if (!m_shutdown.armAfterProgram(program, action))
            return std::string(text::ClockClosing);
    } catch (const PlatformError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

std::optional<std::string> ClockWindow::armAfterIdle(int minutes,
                                                     std::optional<ShutdownAction> action) {
    if (const auto refusal = unavailable(action))
        return refusal;
    if (!m_shutdown.armAfterIdle(minutes, action, m_services.clock.now()))
        return std::string(text::ClockClosing);
    return std::nullopt;
}

void ClockWindow::onIdleChosen() {
    const std::string typed =
        m_services.dialogs.askText(text::IdleMinutesPrompt, text::BoxTitle, "30");
    if (typed.empty())
        return; // Annulla
    const IdleRequestReading reading = readIdleRequest(typed);
    if (!reading.request) {
        m_services.dialogs.showWarning(reading.refusal, text::BoxTitle);
        return;
    }
    if (const auto refusal = armAfterIdle(reading.request->minutes, std::nullopt))
        m_services.dialogs.showWarning(*refusal, text::BoxTitle);
}

void ClockWindow::onProgramEndChosen() {
    std::vector<RunningProgram> programs;
    try {
        programs = m_services.programs.userPrograms();
    } catch (const PlatformError& e) {
        m_services.dialogs.showWarning(e.what(), text::BoxTitle);
        return;
    }
    if (programs.empty()) {
        m_services.dialogs.showWarning(text::NoProgramsRunning, text::BoxTitle);
        return;
    }
    std::vector<std::string> items;
    for (const RunningProgram& program : programs)
        items.push_back(text::programItem(program.name, program.pid, program.windowTitle));
    const auto chosen =
        m_services.dialogs.chooseItem(text::ChooseProgramPrompt, text::BoxTitle, items);
    if (!chosen)
        return;
    if (const auto refusal = armAfterProgram(programs[*chosen], std::nullopt))
        m_services.dialogs.showWarning(*refusal, text::BoxTitle);
}

void ClockWindow::onShutdownTimeEdited() {
    m_shutdown.shutdownTimeEdited(shutdownTimeBox.text(), m_services.clock.now());
}

void ClockWindow::onWatcherTick() {
    m_shutdown.watcherTick(m_services.clock.now());
}

void ClockWindow::onClosingStageTick() {
    m_shutdown.closingStageTick();
}

void ClockWindow::onPowerOffStageTick() {
    m_shutdown.powerOffStageTick();
}

void ClockWindow::onSleepRetryTick() {
    m_shutdown.sleepRetryTick(m_services.clock.now());
}

void ClockWindow::onSnoozeChosen() {
    m_shutdown.snooze(m_services.clock.now());
}

// Each warning names the locks that would hold the action back, as they stand when it is shown.
void ClockWindow::warn(const ShutdownWarning& warning) {
    ShutdownWarning shown = warning;
    try {
        for (const std::string& line :
             inhibitorLines(m_services.powerOff.inhibitors(), warning.action))
            shown.body += "\n" + line;
    } catch (const PlatformError& error) {
        if (m_locksUnlisted.admit())
            m_services.diagnostics.report(std::string(error.what()) +
                                          "; the warnings do not name what holds the action back");
    }
    m_services.notices.warn(shown);
}

// A click on a warning brings the window back, to see the time or to disarm there.
void ClockWindow::onNoticeClicked() {
    window.setWindowState(WindowState::Normal);
    window.activate();
}

void ClockWindow::setTimers(const StageTimers& timers) {
    shutdownWatcher.setEnabled(timers.watcher);
    closingStageTimer.setEnabled(timers.closingStage);
    powerOffStageTimer.setEnabled(timers.powerOffStage);
    sleepRetryTimer.setEnabled(timers.sleepRetryStage);
    idleCheckTimer.setEnabled(timers.idleCheck);
    finalMinuteTimer.setEnabled(timers.finalMinute);
}

// Nobody is taken for idle whom the desktop cannot see: the wait goes on, and says why once.
std::int64_t ClockWindow::idleMs() {
    try {
        return m_services.idle.idleFor().count();
    } catch (const PlatformError& e) {
        if (m_idleUnknown.admit(e.what()))
            m_services.diagnostics.report(std::string("cannot tell how long the user has been "
                                                      "away (") +
                                          e.what() + "); nothing is done for inactivity meanwhile");
        return 0;
    }
}

void ClockWindow::onIdleCheckTick() {
    m_shutdown.idleCheckTick(m_services.clock.now());
}

void ClockWindow::onFinalMinuteTick() {
    m_shutdown.finalMinuteTick(m_services.clock.now());
}

void ClockWindow::watchProgram(int pid) {
    m_services.programs.watch(pid, {"switching off at the end of a program",
                                    [this] { m_shutdown.programEnded(m_services.clock.now()); }});
}

// The window steps aside, its caption announcing the time; the red button now disarms.
void ClockWindow::showArmed(const std::string& shutdownTime, ShutdownAction action, bool daily) {
    announce(text::armedCaption(shutdownTime, action, daily), action);
    publishState(shutdownTime);
}

void ClockWindow::showAwaiting(const std::string& caption, ShutdownAction action) {
    announce(caption, action);
    publishState();
}

void ClockWindow::announce(const std::string& caption, ShutdownAction action) {
    window.setWindowState(WindowState::Minimized);
    window.setCaption(caption);
    showArmButtons(true);
    m_services.notices.armed(caption, action);
    // Suspending, hibernating and locking leave the windows as they are: no keys to get ready.
    if (endsSession(action))
        m_services.keys.prepare();
}

// The caption and the window's state stay as they are: the last armed time can still be read.
void ClockWindow::showDisarmed() {
    showArmButtons(false);
    m_services.notices.disarmed();
    publishState();
    m_services.keys.release();
}

// The machine may wake to this window: as after the disarm button, and the caption no longer
// announces the time.
void ClockWindow::showSequenceEnded() {
    window.setCaption(design::window().caption);
}

} // namespace nuvra
