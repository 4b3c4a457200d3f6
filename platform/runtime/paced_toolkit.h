#pragma once

// What every binding's toolkit does the same way: handlers run through one dispatch, never one
// inside another; the paced timers share one alarm through the pacer; a text box's change
// brings the timers forward; the window loads once. A binding adds its native parts only: its
// window and controls, its interval timers, its alarm and its event loop.

#include "platform/runtime/handler_dispatch.h"
#include "platform/runtime/timer_pacer.h"
#include "platform/services/clock.h"
#include "platform/toolkit/toolkit.h"

#include <functional>
#include <ostream>
#include <string>

namespace nuvra {

class PacedToolkit : public Toolkit {
public:
    Timer& createTimer(const TimerDesign& design, Handler tick) final;
    bool eventsWaiting() const final { return m_dispatch.requestsWaiting(); }

    // Runs the load handler and shows the window, once; false when the load failed, and then
    // nothing is shown. run() does this first.
    bool load();
    // Where the handlers of the window's other ways in (notices, the tray, other starts) run.
    HandlerDispatch& dispatch() { return m_dispatch; }
    // The wall clock was set, or its zone changed: the paced timers run at once, so the change
    // is drawn and watched.
    void wallClockChanged() {
        m_pacer.runAllNow();
        clockChanged();
    }
    // The window's dial turns its hands by itself, or has stopped: the clock timer rests
    // meanwhile.
    void dialTurnsItself(bool turning) { m_pacer.dialTurnsItself(turning); }
    // For tests: whether any paced timer is aimed, so the program will wake by itself.
    bool pacerIsWaiting() const { return m_pacer.waiting(); }

protected:
    // `alarm` belongs to the binding and may be made after this part; it is not used before
    // the first timer is.
    PacedToolkit(const Clock& clock, WakeAlarm& alarm, std::ostream& errors,
                 const SteadyClock& steady = systemSteadyClock());

    // For createWindow: the load handler kept for load(), the window's state read by the pacer.
    void adoptWindow(const Window& window, Handler load);
    // The window went out of sight, or can be seen again.
    void windowStateChanged() { m_pacer.windowStateChanged(); }
    // A control's handler, run through the dispatch.
    std::function<void()> dispatcher(Handler handler);
    // A text box's change: its handler through the dispatch, then the timers look at their
    // schedules at once, since what they wait for may have changed with it.
    std::function<void()> changeHandler(Handler changed);
    TimerPacer& pacer() { return m_pacer; }

    // The native parts.
    // A timer at a fixed interval, its ticks run by `tick`.
    virtual Timer& createIntervalTimer(const TimerDesign& design, std::function<void()> tick) = 0;
    virtual bool hasWindow() const = 0;
    virtual void showWindow() = 0;
    // After each timer's tick, with the timer's name.
    virtual void ticked(const std::string&) {}
    // After the wall clock was set or its zone changed, for what draws the time outside the
    // paced timers.
    virtual void clockChanged() {}

private:
    HandlerDispatch m_dispatch;
    TimerPacer m_pacer;
    Handler m_load;
    bool m_loaded = false;
};

} // namespace nuvra
