/*
 * Runs handlers behind a catch-all that turns any escaping exception into a throttled error line,
 * and gives a window's unload handler its single run.
 */
#include "handler_dispatch.h"

#include <chrono>

namespace nuvra {

HandlerDispatch::HandlerDispatch(std::ostream& errors) : m_errors(errors) {}

bool HandlerDispatch::run(const std::string& name, const std::function<void()>& body) {
    std::string reason;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (auto text = m_throttle.admit("nuvra: " + name + " failed: " + reason, nowMs))
        m_errors << *text << std::endl;
    return false;
}

} // namespace nuvra

namespace nuvra {

void WindowUnload::run() {
    // Set before the handler runs, so a close asked for from inside it does not run it again.
    if (m_done)
        return;
    m_done = true;
    int cancel = 0;
    m_dispatch.run(m_handler.name, [&] { m_handler.run(cancel); });
    // Kept whether or not the handler failed.
    m_cancel = cancel;
}

} // namespace nuvra
