#include "shutdown_timer.h"

#include "shutdown_keys.h"
#include "time_text.h"

#include <utility>

namespace nuvra {

using S = ShutdownStage;

StageTimers timersOf(ShutdownStage stage) {
    switch (stage) {
    case S::Disarmed:
    case S::Ended:
        return {};
    case S::Watching:
        return {.watcher = true};
    case S::Triggered:
        return {.watcher = true, .closingStage = true};
    case S::Closing:
        return {.watcher = true, .closingStage = true, .powerOffStage = true};
    case S::Repeating:
        return {.watcher = true, .powerOffStage = true};
    case S::RetryingSleep:
        return {.watcher = true, .sleepRetryStage = true};
    }
    return {};
}

bool ShutdownTimer::armed() const {
    return m_stage != S::Disarmed && m_stage != S::Ended;
}

bool ShutdownTimer::chooseAction(ShutdownAction action) {
    if (m_stage != S::Disarmed)
        return false;
    m_action = action;
    return true;
}

void ShutdownTimer::arm(std::string_view typed, const LocalDateTime& now) {
    // A text that can never match the clock would arm a shutdown that never comes, so it is
    // refused; an accepted time is written back in the HH:MM form the clock shows.
    const ShutdownRequestReading reading = readShutdownRequest(typed);
    if (!reading.request) {
        if (m_stage != S::Ended)
            m_actions.refuseTime(reading.refusal);
        return;
    }
    ShutdownRequest request = *reading.request;
    request.daily = m_daily; // as "Ogni giorno" says
    arm(request, now);
}

bool ShutdownTimer::arm(const ShutdownRequest& request, const LocalDateTime& now) {
    if (m_stage == S::Ended)
        return false;
    if (request.action)
        m_action = *request.action;
    m_daily = request.daily;
    const int minute = request.shutdownMinute(now);
    const std::optional<int> kept = m_dailyMinute;
    m_dailyMinute = m_daily ? std::optional(minute) : std::nullopt;
    armFor(minute, now);
    // Armed first: a time that cannot be kept for the next days is still armed for today.
    if (m_dailyMinute != kept)
        keepDaily(m_dailyMinute);
    return true;
}

void ShutdownTimer::chooseDaily(bool daily) {
    if (m_stage == S::Ended)
        return;
    m_daily = daily;
    if (!armed())
        return;
    const std::optional<int> minute = daily ? m_watchedMinute : std::nullopt;
    if (minute == m_dailyMinute)
        return;
    m_dailyMinute = minute;
    if (m_watchedMinute)
        m_actions.showArmed(shutdownTimeText(*m_watchedMinute), m_action,
                            m_dailyMinute == m_watchedMinute);
    keepDaily(m_dailyMinute);
}

void ShutdownTimer::armDaily(int minute, const LocalDateTime& now) {
    if (m_stage == S::Ended)
        return;
    m_daily = true;
    m_dailyMinute = minute;
    armFor(minute, now, true);
}

void ShutdownTimer::keepDaily(std::optional<int> minute) {
    m_actions.keepDailyTime(minute ? std::optional(shutdownTimeText(*minute)) : std::nullopt);
}

void ShutdownTimer::snooze(const LocalDateTime& now) {
    if (!armed() || !m_watchedMinute)
        return;
    armFor((*m_watchedMinute + SnoozeMinutes) % (24 * 60), now);
}

void ShutdownTimer::armFor(int minute, const LocalDateTime& now, bool tomorrowIfNow) {
    // The running stage ends first: whatever else fails, the minute that came is not acted on.
    enter(S::Watching);
    m_minuteActedOn = tomorrowIfNow && minute == minuteOfDay(now);
    const std::string shutdownTime = shutdownTimeText(minute);
    // Seen before it is written back, so that the box's change is no news.
    watch(shutdownTime);
    m_actions.showShutdownTime(shutdownTime);
    m_actions.showArmed(shutdownTime, m_action, m_dailyMinute == minute);
    showWarnings(m_warnings.arm(m_watchedMinute, minuteOfDay(now), m_action));
}

void ShutdownTimer::disarm() {
    if (!armed())
        return;
    // The timers first: whatever else fails, nothing of the sequence is left running.
    enter(S::Disarmed);
    m_warnings.disarm();
    m_daily = false;
    const bool wasDaily = std::exchange(m_dailyMinute, std::nullopt).has_value();
    m_actions.showDisarmed();
    if (wasDaily)
        keepDaily(std::nullopt);
}

void ShutdownTimer::end() {
    const bool wasArmed = armed();
    // The minute came and the action is not asked for yet: the closing keys may be what closes
    // this program, when its own window is the active one. What they lead to still comes, once.
    const bool due = m_stage == S::Triggered;
    enter(S::Ended);
    m_warnings.disarm();
    if (wasArmed)
        m_actions.showDisarmed();
    if (due)
        requestShutdown();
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
    switch (m_stage) {
    case S::Disarmed:
    case S::RetryingSleep:
    case S::Ended:
        return;
    case S::Watching:
    case S::Triggered:
    case S::Closing:
    case S::Repeating:
        break;
    }
    if (m_minuteActedOn) {
        if (armedMinuteHasCome(now, m_watchedMinute))
            return;
        m_minuteActedOn = false;
    }
    if (armedMinuteHasCome(now, m_watchedMinute)) {
        if (!endsSession(m_action)) {
            // The retries are set going before the request, so that a request that cannot be
            // made is tried again as a refused one is.
            m_sleepRetries = 0;
            enter(S::RetryingSleep);
            requestSleep(now);
            return;
        }
        if (m_stage == S::Watching)
            enter(S::Triggered);
        else if (m_stage == S::Repeating)
            enter(S::Closing);
    }
    // The warnings are decided here, at ticks the watcher makes anyway.
    showWarnings(m_warnings.tick(minuteOfDay(now)));
}

void ShutdownTimer::closingStageTick() {
    if (m_stage != S::Triggered && m_stage != S::Closing)
        return;
    const unsigned entry = m_entries;
    const auto& keys = shutdownKeys().closeActiveWindow;
    while (m_keysTyped < keys.size()) {
        m_actions.typeKeys(keys[m_keysTyped], true);
        if (left(entry))
            return;
        ++m_keysTyped;
        // What came while the keys were awaited goes first, before the action is asked for: a
        // disarm must find it not asked for. The next tick goes on from here.
        if (m_actions.othersWaiting())
            return;
    }
    requestShutdown();
    if (!left(entry))
        enter(S::Closing);
}

void ShutdownTimer::powerOffStageTick() {
    if (m_stage != S::Closing && m_stage != S::Repeating)
        return;
    enter(S::Repeating);
    const unsigned entry = m_entries;
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (const KeySequence& k : shutdownKeys().confirmEachRepeat) {
            m_actions.typeKeys(k, false);
            if (left(entry))
                return;
        }
        requestShutdown();
        if (left(entry))
            return;
    }
}

void ShutdownTimer::sleepRetryTick(const LocalDateTime& now) {
    if (m_stage != S::RetryingSleep)
        return;
    // The last try is made after giving up, so that whatever it answers nothing is left running.
    if (++m_sleepRetries >= SleepRetries)
        finishSequence(now);
    requestSleep(now);
}

void ShutdownTimer::requestShutdown() {
    if (m_action == ShutdownAction::Reboot)
        m_actions.requestReboot();
    else if (m_action == ShutdownAction::Logout)
        m_actions.requestLogout();
    else
        m_actions.requestPowerOff();
}

// A machine that wakes from the sleep it asked for, or a screen unlocked, finds the clock
// disarmed; unless it was armed afresh while the request was on its way, which then stands.
void ShutdownTimer::requestSleep(const LocalDateTime& now) {
    const unsigned entry = m_entries;
    const bool taken = m_action == ShutdownAction::Lock ? m_actions.requestLock()
                                                        : m_actions.requestSleep(m_action);
    if (taken && !left(entry))
        finishSequence(now);
}

// A time armed every day is armed again for the next day; any other is done with.
void ShutdownTimer::finishSequence(const LocalDateTime& now) {
    if (!armed())
        return;
    if (m_dailyMinute) {
        // The warnings shown were for today's.
        m_warnings.disarm();
        m_actions.withdrawWarning();
        armFor(*m_dailyMinute, now, true);
        return;
    }
    disarm();
    m_actions.showSequenceEnded();
}

void ShutdownTimer::enter(ShutdownStage stage) {
    const StageTimers before = timersOf(m_stage);
    m_stage = stage;
    ++m_entries;
    m_keysTyped = 0;
    // The window hears of its timers only when the stage changes which of them run.
    if (timersOf(stage) != before)
        m_actions.setTimers(timersOf(stage));
}

void ShutdownTimer::showWarnings(const WarningSchedule::Step& step) {
    if (step.withdraw)
        m_actions.withdrawWarning();
    if (step.show)
        m_actions.warn(*step.show);
}

} // namespace nuvra
