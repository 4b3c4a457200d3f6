#pragma once

#include "core/report_throttle.h"
#include "platform/toolkit/handler.h"

#include <deque>
#include <functional>
#include <ostream>

namespace nuvra {

// Runs handlers for a binding's event loop, one at a time. A handler that turns the event loop
// inside itself (a wait for typed keys to be taken) does not have other handlers run inside it:
// the requests that arrive meanwhile (a click, a notice's or the tray's answer, another start's
// call, a timer) wait, in order, and run as soon as it has ended. Only a box, which runs the loop
// for the user, lets them in at once (Reentry).
//
// A failure escaping a handler must not end the program (an armed shutdown would be lost with
// it), so it is reported with the handler's name and the reason, and the loop goes on; the same
// report at every tick is printed once.
class HandlerDispatch {
public:
    explicit HandlerDispatch(std::ostream& errors);

    // Runs `body` now, or after the running handler; `done` then hears whether it ran without
    // failing.
    void run(const std::string& name, std::function<void()> body,
             std::function<void(bool ran)> done);
    // The same without a follow-up: false when it ran now and failed.
    bool run(const std::string& name, const std::function<void()>& body);
    bool run(const Handler& handler) { return run(handler.name, handler.run); }
    // A timer's tick, run as any handler; while it waits it is no request that the running
    // handler must let go first (requestsWaiting), since it changes nothing the handler does.
    bool runTick(const Handler& handler);
    // Runs `body` at once even inside another handler, for what cannot wait: the window's close,
    // which the toolkit must answer on the spot. The handler it interrupts finds its state moved
    // on when it comes back.
    bool runNow(const std::string& name, const std::function<void()>& body);

    // Whether a request made now would wait for a running handler.
    bool wouldWait() const { return m_depth > 0 && m_reentry == 0; }
    // Whether requests other than timers' ticks wait for the running handler to end.
    bool requestsWaiting() const;

    // While one lives (a box is open), requests run at once, also inside the handler that opened
    // it: the user answers the box, and the clock and its switch-off go on meanwhile.
    class Reentry {
    public:
        explicit Reentry(HandlerDispatch& dispatch) : m_dispatch(dispatch) {
            ++m_dispatch.m_reentry;
        }
        ~Reentry() { --m_dispatch.m_reentry; }
        Reentry(const Reentry&) = delete;
        Reentry& operator=(const Reentry&) = delete;

    private:
        HandlerDispatch& m_dispatch;
    };

private:
    struct Waiting {
        std::string name;
        std::function<void()> body;
        std::function<void(bool)> done;
        bool tick = false;
    };

    bool runOrWait(const std::string& name, const std::function<void()>& body,
                   std::function<void(bool)> done, bool tick);
    bool runBody(const std::string& name, const std::function<void()>& body);
    void runWaiting();

    std::ostream& m_errors;
    ReportThrottle m_throttle;
    int m_depth = 0;
    int m_reentry = 0;
    std::deque<Waiting> m_waiting;
};

// The close of a window: its unload handler runs once, however often the window is asked to
// close, at once even inside another handler (the toolkit answers the close on the spot), and
// the close goes ahead whether or not it failed.
class WindowUnload {
public:
    WindowUnload(Handler handler, HandlerDispatch& dispatch)
        : m_handler(std::move(handler)), m_dispatch(dispatch) {}

    void run();
    bool done() const { return m_done; }

private:
    Handler m_handler;
    HandlerDispatch& m_dispatch;
    bool m_done = false;
};

} // namespace nuvra
