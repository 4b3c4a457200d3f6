#include "shutdown_timer.h"

#include "italian_texts.h"
#include "shutdown_keys.h"
#include "time_text.h"
#include "utc_conversion.h"

#include <utility>

namespace nuvra {

using S = ShutdownStage;

namespace {

// The local wall clock in milliseconds since 1970, as if it were UTC: the final minute and the
// idle checks are measured on the clock the user reads.
std::int64_t wallMs(const LocalDateTime& t) {
    return civilSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second) * 1000 + t.millisecond;
}

int minuteOfDayAt(std::int64_t ms) {
    constexpr std::int64_t MinutesPerDay = 24 * 60;
    return static_cast<int>(((ms / 60000) % MinutesPerDay + MinutesPerDay) % MinutesPerDay);
}

} // namespace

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
    case S::AwaitingProgram:
        return {};
    case S::AwaitingIdle:
        return {.idleCheck = true};
    case S::FinalMinute:
        return {.finalMinute = true};
    }
    return {};
}

bool ShutdownTimer::awaiting() const {
    return m_stage == S::AwaitingProgram || m_stage == S::AwaitingIdle || m_stage == S::FinalMinute;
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
    // In its final minute a program's end or the user's idleness becomes a time like any other.
    if (m_stage == S::FinalMinute) {
        armFor((minuteOfDayAt(m_dueMs) + SnoozeMinutes) % (24 * 60), now);
        return;
    }
    if (!armed() || !m_watchedMinute || awaiting())
        return;
    armFor((*m_watchedMinute + SnoozeMinutes) % (24 * 60), now);
}

void ShutdownTimer::armFor(int minute, const LocalDateTime& now, bool tomorrowIfNow) {
    // The running stage ends first: whatever else fails, the minute that came is not acted on.
    enter(S::Watching);
    m_program.reset();
    m_idleMinutes.reset();
    m_quietMinute.reset();
    if (tomorrowIfNow && minute == minuteOfDay(now))
        m_quietMinute = now;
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
    if (armed() && !awaiting() && text != m_watchedText) {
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
    case S::AwaitingProgram:
    case S::AwaitingIdle:
    case S::FinalMinute:
        return;
    case S::Watching:
    case S::Triggered:
    case S::Closing:
    case S::Repeating:
        break;
    }
    if (m_quietMinute) {
        const LocalDateTime& q = *m_quietMinute;
        if (q.year == now.year && q.month == now.month && q.day == now.day && q.hour == now.hour &&
            q.minute == now.minute)
            return;
        m_quietMinute.reset();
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
    // A program's end means nothing once its stage is left.
    const bool stopWatching = m_stage == S::AwaitingProgram;
    m_stage = stage;
    ++m_entries;
    m_keysTyped = 0;
    // The window hears of its timers only when the stage changes which of them run.
    if (timersOf(stage) != before)
        m_actions.setTimers(timersOf(stage));
    if (stopWatching && stage != S::AwaitingProgram)
        m_actions.stopWatchingProgram();
}

void ShutdownTimer::armAwaiting(ShutdownStage stage, std::optional<ShutdownAction> action) {
    if (action)
        m_action = *action;
    // A warning shown for what was armed before no longer holds.
    const bool wasArmed = armed();
    enter(stage);
    m_warnings.disarm();
    if (wasArmed)
        m_actions.withdrawWarning();
    m_watchedText.clear();
    m_watchedMinute.reset();
    m_quietMinute.reset();
    m_daily = false;
    if (std::exchange(m_dailyMinute, std::nullopt))
        keepDaily(std::nullopt);
}

bool ShutdownTimer::armAfterProgram(const RunningProgram& program,
                                    std::optional<ShutdownAction> action) {
    if (m_stage == S::Ended)
        return false;
    // Entered afresh even for the same program: a watch on another one ends with the stage.
    if (m_stage == S::AwaitingProgram)
        enter(S::Disarmed);
    armAwaiting(S::AwaitingProgram, action);
    m_program = program;
    m_idleMinutes.reset();
    try {
        m_actions.watchProgram(program.pid);
    } catch (...) {
        disarm();
        throw;
    }
    m_actions.showAwaiting(text::awaitingProgramCaption(program.name, program.pid, m_action),
                           m_action);
    return true;
}

void ShutdownTimer::programEnded(const LocalDateTime& now) {
    if (m_stage == S::AwaitingProgram)
        startFinalMinute(now);
}

bool ShutdownTimer::armAfterIdle(int minutes, std::optional<ShutdownAction> action,
                                 const LocalDateTime& now) {
    if (m_stage == S::Ended)
        return false;
    // Each due moment is set before the stage that reads it is entered: the window's timer is
    // aimed as the stage is.
    m_dueMs = wallMs(now); // looked at once
    armAwaiting(S::AwaitingIdle, action);
    m_program.reset();
    m_idleMinutes = minutes;
    m_actions.showAwaiting(text::awaitingIdleCaption(minutes, m_action), m_action);
    return true;
}

void ShutdownTimer::idleCheckTick(const LocalDateTime& now) {
    if (m_stage != S::AwaitingIdle)
        return;
    const std::int64_t nowMs = wallMs(now);
    const std::int64_t limit = *m_idleMinutes * std::int64_t{60000};
    const std::int64_t idle = m_actions.idleMs();
    if (idle >= limit)
        startFinalMinute(now);
    else
        m_dueMs = nowMs + (limit - idle); // the earliest moment it could be reached
}

void ShutdownTimer::startFinalMinute(const LocalDateTime& now) {
    m_finalMinuteFromMs = wallMs(now);
    m_dueMs = m_finalMinuteFromMs + FinalMinuteMs;
    enter(S::FinalMinute);
    m_actions.warn(shutdownWarning(shutdownTimeText(minuteOfDayAt(m_dueMs)), 1, m_action));
}

void ShutdownTimer::finalMinuteTick(const LocalDateTime& now) {
    if (m_stage != S::FinalMinute)
        return;
    const std::int64_t nowMs = wallMs(now);
    if (m_idleMinutes) {
        // Any input since the warning began: the user is back, and the wait starts again.
        const std::int64_t idle = m_actions.idleMs();
        if (idle + 1000 < nowMs - m_finalMinuteFromMs) {
            m_dueMs = nowMs + (*m_idleMinutes * std::int64_t{60000} - idle);
            enter(S::AwaitingIdle);
            m_actions.withdrawWarning();
            return;
        }
    }
    if (nowMs >= m_dueMs)
        act(now);
}

// The minute has come as if it had been armed for it: the box shows it, and the sequence runs.
void ShutdownTimer::act(const LocalDateTime& now) {
    const std::string shutdownTime = shutdownTimeText(minuteOfDay(now));
    watch(shutdownTime);
    if (!endsSession(m_action)) {
        m_sleepRetries = 0;
        enter(S::RetryingSleep);
        m_actions.showShutdownTime(shutdownTime);
        requestSleep(now);
        return;
    }
    enter(S::Triggered);
    m_actions.showShutdownTime(shutdownTime);
}

std::optional<std::int64_t> ShutdownTimer::msUntilDue(const LocalDateTime& now) const {
    if (m_stage != S::AwaitingIdle && m_stage != S::FinalMinute)
        return std::nullopt;
    std::int64_t due = m_dueMs - wallMs(now);
    if (m_stage == S::FinalMinute && m_idleMinutes)
        due = std::min(due, IdleReturnCheckMs);
    return due < 0 ? 0 : due;
}

void ShutdownTimer::showWarnings(const WarningSchedule::Step& step) {
    if (step.withdraw)
        m_actions.withdrawWarning();
    if (step.show)
        m_actions.warn(*step.show);
}

} // namespace nuvra
