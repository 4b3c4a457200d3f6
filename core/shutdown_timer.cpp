#include "shutdown_timer.h"

#include "countdown.h"
#include "italian_texts.h"
#include "shutdown_keys.h"
#include "time_text.h"

namespace nuvra {

std::optional<ShutdownStage> stageOf(const ShutdownTimers& t) {
    if (t.sleepRetryStage)
        return t.watcher && !t.closingStage && !t.powerOffStage
                   ? std::optional(ShutdownStage::RetryingSleep)
                   : std::nullopt;
    if (!t.watcher)
        return t.closingStage || t.powerOffStage ? std::nullopt
                                                 : std::optional(ShutdownStage::Disarmed);
    if (t.closingStage)
        return t.powerOffStage ? ShutdownStage::Closing : ShutdownStage::Triggered;
    return t.powerOffStage ? ShutdownStage::Repeating : ShutdownStage::Watching;
}

bool ShutdownTimer::chooseAction(ShutdownAction action) {
    if (armed())
        return false;
    m_action = action;
    return true;
}

void ShutdownTimer::arm(std::string_view typed, const LocalDateTime& now) {
    // A text that can never match the clock would arm a shutdown that never comes, so it is
    // refused; an accepted time is written back in the HH:MM form the clock shows.
    const auto minute = armedShutdownMinute(typed, now);
    if (!minute) {
        m_actions.refuseTime(text::invalidTime(std::string(typed)));
        return;
    }
    ShutdownTimers timers = m_timers;
    timers.watcher = true;
    armFor(*minute, typed, now, timers);
}

void ShutdownTimer::snooze(const LocalDateTime& now) {
    if (!armed() || !m_watchedMinute)
        return;
    // The stages stop first: whatever else fails, the minute that came is not acted on.
    setTimers({.watcher = true});
    armFor((*m_watchedMinute + SnoozeMinutes) % (24 * 60), m_watchedText, now, m_timers);
}

void ShutdownTimer::armFor(int minute, std::string_view typed, const LocalDateTime& now,
                           ShutdownTimers timers) {
    const std::string shutdownTime = shutdownTimeText(minute);
    const bool rewritten = shutdownTime != typed;
    // Seen before it is written back, so that the box's change is no news.
    watch(shutdownTime);
    if (rewritten)
        m_actions.showShutdownTime(shutdownTime);
    if (timers != m_timers)
        setTimers(timers);
    m_actions.showArmed(shutdownTime, m_action);
    showWarnings(m_warnings.arm(m_watchedMinute, minuteOfDay(now), m_action));
}

void ShutdownTimer::disarm() {
    if (!armed())
        return;
    // The timers first: whatever else fails, nothing of the sequence is left running.
    setTimers({});
    m_warnings.disarm();
    m_actions.showDisarmed();
}

void ShutdownTimer::shutdownTimeEdited(std::string_view text, const LocalDateTime& now) {
    if (armed() && text != m_watchedText) {
        watch(text);
        showWarnings(m_warnings.arm(m_watchedMinute, minuteOfDay(now), m_action));
    }
}

void ShutdownTimer::watch(std::string_view text) {
    m_watchedText = std::string(text);
    m_watchedMinute = clockShutdownMinute(text);
}

void ShutdownTimer::watcherTick(const LocalDateTime& now) {
    if (!armed())
        return;
    if (armedMinuteHasCome(now, m_watchedMinute) && !m_timers.sleepRetryStage) {
        if (isSleep(m_action)) {
            // The retries are set going before the request, so that a request that cannot be
            // made is tried again as a refused one is.
            m_sleepRetries = 0;
            setTimers({.watcher = true, .sleepRetryStage = true});
            requestSleep();
            return;
        }
        ShutdownTimers timers = m_timers;
        timers.closingStage = true;
        setTimers(timers);
    }
    // The warnings are decided here, at ticks the watcher makes anyway.
    showWarnings(m_warnings.tick(minuteOfDay(now)));
}

void ShutdownTimer::closingStageTick() {
    const ShutdownKeys& keys = shutdownKeys();
    for (const KeySequence& k : keys.closeActiveWindow)
        m_actions.typeKeys(k, true);
    requestShutdown();
    ShutdownTimers timers = m_timers;
    timers.powerOffStage = true;
    setTimers(timers);
}

void ShutdownTimer::powerOffStageTick() {
    ShutdownTimers timers = m_timers;
    timers.closingStage = false;
    setTimers(timers);
    const ShutdownKeys& keys = shutdownKeys();
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (const KeySequence& k : keys.confirmEachRepeat)
            m_actions.typeKeys(k, false);
        requestShutdown();
    }
}

void ShutdownTimer::sleepRetryTick() {
    if (!m_timers.sleepRetryStage)
        return;
    // The last try is made after giving up, so that whatever it answers nothing is left running.
    if (++m_sleepRetries >= SleepRetries)
        finishSequence();
    requestSleep();
}

void ShutdownTimer::requestShutdown() {
    if (m_action == ShutdownAction::Reboot)
        m_actions.requestReboot();
    else
        m_actions.requestPowerOff();
}

// A machine that wakes from the sleep it asked for finds the clock disarmed.
void ShutdownTimer::requestSleep() {
    if (m_actions.requestSleep(m_action))
        finishSequence();
}

void ShutdownTimer::finishSequence() {
    if (!armed())
        return;
    disarm();
    m_actions.showSequenceEnded();
}

void ShutdownTimer::setTimers(const ShutdownTimers& timers) {
    m_timers = timers;
    m_actions.setTimers(timers);
}

void ShutdownTimer::showWarnings(const ShutdownWarnings::Step& step) {
    if (step.withdraw)
        m_actions.withdrawWarning();
    if (step.show)
        m_actions.warn(*step.show);
}

} // namespace nuvra
