#include "timer_pacer.h"

#include <algorithm>

namespace nuvra {

PacedTimer::PacedTimer(const TimerDesign& design, TimerPacer& pacer, std::function<void()> onTick)
    : m_design(design), m_pacer(pacer), m_onTick(std::move(onTick)) {}

void PacedTimer::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_pacer.enabledChanged(*this);
}

const SteadyClock& systemSteadyClock() {
    struct System : SteadyClock {
        Moment now() const override { return std::chrono::steady_clock::now(); }
    };
    static const System clock;
    return clock;
}

TimerPacer::TimerPacer(const Clock& clock, WakeAlarm& alarm, const SteadyClock& steady)
    : m_clock(clock), m_steady(steady), m_alarm(alarm) {}

Timer& TimerPacer::create(const TimerDesign& design, std::function<void()> onTick) {
    PacedTimer& timer =
        *m_timers.emplace_back(std::make_unique<PacedTimer>(design, *this, std::move(onTick)));
    // Enabled from the start: it runs as soon as the event loop does, after the window is up.
    if (design.enabled) {
        timer.m_enabled = true;
        runNow(timer);
    }
    return timer;
}

bool TimerPacer::unseen() const {
    return m_window && !m_window->inSight();
}

void TimerPacer::enabledChanged(PacedTimer& timer) {
    if (timer.m_enabled)
        aim(timer, m_clock.now(), m_steady.now());
    else
        timer.m_due.reset();
    arm();
}

void TimerPacer::windowStateChanged() {
    // Out of sight, the clock needs no ticks; seen again, it is brought up to date at once.
    if (unseen())
        reaimAll();
    else
        runAllNow();
}

void TimerPacer::runNow(PacedTimer& timer) {
    if (!timer.m_enabled)
        return;
    timer.m_due = m_steady.now();
    arm();
}

void TimerPacer::dialTurnsItself(bool turning) {
    if (turning == m_dialTurnsItself)
        return;
    m_dialTurnsItself = turning;
    if (turning)
        reaimAll();
    else
        runAllNow();
}

void TimerPacer::runAllNow() {
    // A timer that only an outside change could give work, such as the clock of a window
    // nobody sees, stays at rest.
    const LocalDateTime reading = m_clock.now();
    const Moment readAt = m_steady.now();
    for (const auto& timer : m_timers)
        if (timer->m_enabled) {
            aim(*timer, reading, readAt);
            if (timer->m_due)
                timer->m_due = readAt;
        }
    arm();
}

void TimerPacer::reaimAll() {
    const LocalDateTime reading = m_clock.now();
    const Moment readAt = m_steady.now();
    for (const auto& timer : m_timers)
        if (timer->m_enabled)
            aim(*timer, reading, readAt);
    arm();
}

void TimerPacer::aim(PacedTimer& timer, const LocalDateTime& reading, Moment readAt) {
    const auto& watched = timer.m_design.watchedMinute;
    const auto& due = timer.m_design.msUntilDue;
    const auto ms = msUntilNextRun(timer.m_design.pace, timer.m_design.intervalMs,
                                   {reading, unseen(), watched ? watched() : std::nullopt,
                                    due ? due(reading) : std::nullopt, m_dialTurnsItself});
    if (ms)
        timer.m_due = readAt + std::chrono::milliseconds(*ms);
    else
        timer.m_due.reset();
}

void TimerPacer::alarmRang() {
    const Moment wokeAt = m_steady.now();
    m_running = true;
    // A handler may enable, disable or re-aim timers; those changes take effect after it.
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        PacedTimer* timer = m_timers[i].get();
        if (!timer->m_enabled || !timer->m_due || *timer->m_due > wokeAt)
            continue;
        timer->m_due.reset();
        timer->m_onTick();
    }
    m_running = false;
    // The timers that ran are aimed afresh from one reading, so timers aimed at the same
    // boundary stay together. A timer that waits for an outside change is aimed to nothing
    // again.
    const LocalDateTime reading = m_clock.now();
    const Moment readAt = m_steady.now();
    for (const auto& timer : m_timers)
        if (timer->m_enabled && !timer->m_due)
            aim(*timer, reading, readAt);
    arm();
}

void TimerPacer::arm() {
    if (m_running)
        return;
    std::optional<Moment> earliest;
    for (const auto& timer : m_timers)
        if (timer->m_enabled && timer->m_due && (!earliest || *timer->m_due < *earliest))
            earliest = timer->m_due;
    if (!earliest) {
        m_alarm.cancel();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*earliest - m_steady.now());
    m_alarm.set(std::max(std::chrono::milliseconds(0), wait));
}

} // namespace nuvra
