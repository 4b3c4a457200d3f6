#pragma once

#include "core/report_throttle.h"
#include "handler.h"

#include <functional>
#include <ostream>

namespace nuvra {

// Runs handlers for a binding's event loop. A failure escaping a handler must not end the
// program (an armed shutdown would be lost with it), so it is reported with the handler's name
// and the reason, and the loop goes on; the same report at every tick is printed once.
class HandlerDispatch {
public:
    explicit HandlerDispatch(std::ostream& errors);

    // Returns false when the handler failed.
    bool run(const std::string& name, const std::function<void()>& body);
    bool run(const Handler& handler) { return run(handler.name, handler.run); }

private:
    std::ostream& m_errors;
    ReportThrottle m_throttle;
};

// The close of a window: its unload handler runs once, however often the window is asked to
// close, and the close goes ahead whatever the handler did with the cancel flag or whether it
// failed.
class WindowUnload {
public:
    WindowUnload(UnloadHandler handler, HandlerDispatch& dispatch)
        : m_handler(std::move(handler)), m_dispatch(dispatch) {}

    void run();
    bool done() const { return m_done; }
    int cancel() const { return m_cancel; } // as the handler left it; -1 before it ran

private:
    UnloadHandler m_handler;
    HandlerDispatch& m_dispatch;
    bool m_done = false;
    int m_cancel = -1;
};

} // namespace nuvra
