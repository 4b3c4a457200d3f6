#pragma once

// The window's paced timers share one alarm of the toolkit's, aimed at the earliest moment any
// of them is due, so timers due together run in one wake-up and nothing wakes in between.
// Each timer's next moment comes from its schedule in core/, read from the clock after it runs
// and again whenever something its schedule reads changes.

#include "core/timer_schedule.h"
#include "platform/services/clock.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/timer.h"
#include "platform/toolkit/window.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nuvra {

class TimerPacer;

// The monotonic clock the pacer measures its waits on: the system's, or a virtual one in tests.
class SteadyClock {
public:
    using Moment = std::chrono::steady_clock::time_point;
    virtual ~SteadyClock() = default;
    virtual Moment now() const = 0;
};

// The system's monotonic clock.
const SteadyClock& systemSteadyClock();

// A toolkit's one-shot timer, precise to the millisecond where the toolkit can be, which calls
// the pacer's alarmRang() when it goes off.
class WakeAlarm {
public:
    virtual ~WakeAlarm() = default;
    // Goes off once, `delay` from now, replacing any earlier setting.
    virtual void set(std::chrono::milliseconds delay) = 0;
    virtual void cancel() = 0;
    virtual bool isSet() const = 0;
};

// Made by its pacer, which keeps it.
class PacedTimer : public Timer {
public:
    PacedTimer(const TimerDesign& design, TimerPacer& pacer, std::function<void()> onTick);

    bool enabled() const override { return m_enabled; }
    // Enabling an enabled timer leaves its next run where it was.
    void setEnabled(bool enabled) override;
    int interval() const override { return m_design.intervalMs; }
    const std::string& name() const { return m_design.name; }

private:
    friend class TimerPacer;
    using Moment = SteadyClock::Moment;

    TimerDesign m_design;
    TimerPacer& m_pacer;
    std::function<void()> m_onTick;
    bool m_enabled = false;
    std::optional<Moment> m_due; // none: waits for an outside change
};

// Every toolkit's paced timers live here, with what brings them forward.
class TimerPacer {
public:
    TimerPacer(const Clock& clock, WakeAlarm& alarm,
               const SteadyClock& steady = systemSteadyClock());

    // The window whose state says whether anything on it is seen; until then, all is.
    void watch(const Window& window) { m_window = &window; }
    Timer& create(const TimerDesign& design, std::function<void()> onTick);

    // The alarm went off: the timers that are due run.
    void alarmRang();

    // What a schedule reads changed outside the timers' own runs.
    void windowStateChanged(); // out of sight, or seen again
    // The window's dial started or stopped turning its hands by itself: the clock timer rests
    // meanwhile, and is brought up to date at once when it has the hands again.
    void dialTurnsItself(bool turning);
    // The wall clock was set: every timer that has anything to see runs at once.
    void runAllNow();
    // A text box's change handler, after which the timers run at once: what the handler
    // changed (the watched minute) may bring a timer forward.
    std::function<void()> thenRunAllNow(std::function<void()> changed) {
        return [this, changed = std::move(changed)] {
            changed();
            runAllNow();
        };
    }
    // Whether a wake-up is aimed; not while every paced timer waits for an outside change.
    bool waiting() const { return m_alarm.isSet(); }

private:
    friend class PacedTimer;
    using Moment = PacedTimer::Moment;

    bool unseen() const;
    void runNow(PacedTimer& timer);
    void enabledChanged(PacedTimer& timer);
    void reaimAll();
    void aim(PacedTimer& timer, const LocalDateTime& reading, Moment readAt);
    void arm();

    const Clock& m_clock;
    const SteadyClock& m_steady;
    const Window* m_window = nullptr;
    // In creation order, which is the order due timers run in.
    std::vector<std::unique_ptr<PacedTimer>> m_timers;
    WakeAlarm& m_alarm;
    bool m_running = false;
    bool m_dialTurnsItself = false;
};

} // namespace nuvra
