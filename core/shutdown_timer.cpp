#include "shutdown_timer.h"

#include "italian_texts.h"
#include "shutdown_keys.h"
#include "time_text.h"

namespace nuvra {

std::optional<ShutdownStage> stageOf(const ShutdownTimers& t) {
    if (!t.watcher)
        return t.closingStage || t.powerOffStage ? std::nullopt
                                                 : std::optional(ShutdownStage::Disarmed);
    if (t.closingStage)
        return t.powerOffStage ? ShutdownStage::Closing : ShutdownStage::Triggered;
    return t.powerOffStage ? ShutdownStage::Repeating : ShutdownStage::Watching;
}

void ShutdownTimer::arm(std::string_view typed, const LocalDateTime& now) {
    // A text that can never match the clock would arm a shutdown that never comes, so it is
    // refused; an accepted time is written back in the HH:MM form the clock shows.
    const auto minute = typedShutdownMinute(typed);
    if (!minute) {
        m_actions.refuseTime(text::invalidTime(std::string(typed)));
        return;
    }
    const std::string shutdownTime = shutdownTimeText(*minute);
    ShutdownTimers timers = m_timers;
    timers.watcher = true;
    // Seen before it is written back, so that the box's change is no news.
    watch(shutdownTime);
    if (shutdownTime != typed)
        m_actions.showShutdownTime(shutdownTime);
    setTimers(timers);
    m_actions.showArmed(shutdownTime);
    showWarnings(m_warnings.arm(m_watchedMinute, minuteOfDay(now)));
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
        showWarnings(m_warnings.arm(m_watchedMinute, minuteOfDay(now)));
    }
}

void ShutdownTimer::watch(std::string_view text) {
    m_watchedText = std::string(text);
    m_watchedMinute = clockShutdownMinute(text);
}

void ShutdownTimer::watcherTick(const LocalDateTime& now) {
    if (!armed())
        return;
    if (armedMinuteHasCome(now, m_watchedMinute)) {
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
    m_actions.requestPowerOff();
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
        m_actions.requestPowerOff();
    }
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
