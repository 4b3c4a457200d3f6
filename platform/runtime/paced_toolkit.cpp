/*
 * Puts every handler the toolkit runs through one HandlerDispatch. Paced timers go to the
 * TimerPacer and interval timers to the binding's createIntervalTimer, both wrapped so that each
 * tick goes through the dispatch and is then reported to the binding.
 */
#include "paced_toolkit.h"

#include "platform/services/platform_error.h"

namespace nuvra {

PacedToolkit::PacedToolkit(const Clock& clock, WakeAlarm& alarm, std::ostream& errors,
                           const SteadyClock& steady)
    : m_dispatch(errors), m_pacer(clock, alarm, steady) {}

Timer& PacedToolkit::createTimer(const TimerDesign& design, Handler tick) {
    // Every tick, paced or interval, goes through runTick, then ticked with the timer's name,
    // which the lambda keeps its own copy of.
    auto run = [this, tick = std::move(tick), name = design.name] {
        m_dispatch.runTick(tick);
        ticked(name);
    };
    if (design.pace != TimerPace::Interval)
        return m_pacer.create(design, std::move(run));
    return createIntervalTimer(design, std::move(run));
}

bool PacedToolkit::load() {
    if (m_loaded)
        return true;
    if (!hasWindow())
        throw PlatformError("no window was created");
    // Start-up that fails leaves no half-made window on the screen.
    if (!m_dispatch.run(m_load))
        return false;
    // Set only after the load succeeds, so a failed load leaves load() free to try again.
    m_loaded = true;
    showWindow();
    return true;
}

void PacedToolkit::adoptWindow(const Window& window, Handler load) {
    m_load = std::move(load);
    m_pacer.watch(window);
}

std::function<void()> PacedToolkit::dispatcher(Handler handler) {
    return [this, handler = std::move(handler)] { m_dispatch.run(handler); };
}

std::function<void()> PacedToolkit::changeHandler(Handler changed) {
    // The change handler goes through the dispatch first, and the pacer then runs every paced
    // timer at once.
    return m_pacer.thenRunAllNow(dispatcher(std::move(changed)));
}

} // namespace nuvra
