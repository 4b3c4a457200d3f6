/*
 * Runs handlers one at a time by counting how deep runBody is nested. A request that arrives while
 * the count is above zero, with no Reentry open, is queued. The outermost call drains the queue
 * once its own body returns. runBody catches every exception, reports it through the throttle and
 * returns false, so no failure reaches the event loop.
 */
#include "handler_dispatch.h"
#include "stderr_diagnostics.h"

#include <algorithm>
#include <chrono>

namespace nuvra {

HandlerDispatch::HandlerDispatch(std::ostream& errors) : m_errors(errors) {}

void HandlerDispatch::run(const std::string& name, std::function<void()> body,
                          std::function<void(bool ran)> done) {
    // done hears the result whenever the body runs, now or when the queue drains; the returned
    // bool is dropped, since a queued request returns true.
    runOrWait(name, body, std::move(done), false);
}

bool HandlerDispatch::run(const std::string& name, const std::function<void()>& body) {
    return runOrWait(name, body, {}, false);
}

bool HandlerDispatch::runTick(const Handler& handler) {
    return runOrWait(handler.name, handler.run, {}, true);
}

// Only what waits is copied: a timer's tick that runs at once costs no allocation.
bool HandlerDispatch::runOrWait(const std::string& name, const std::function<void()>& body,
                                std::function<void(bool)> done, bool tick) {
    if (wouldWait()) {
        m_waiting.push_back({name, body, std::move(done), tick});
        // A queued request returns true; whether it fails is known only to its done.
        return true;
    }
    const bool ran = runBody(name, body);
    if (done)
        done(ran);
    // Only the outermost call drains the queue. A call made under a Reentry leaves the queue to
    // the handler it interrupted.
    if (m_depth == 0)
        runWaiting();
    return ran;
}

bool HandlerDispatch::requestsWaiting() const {
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [](const Waiting& waiting) { return !waiting.tick; });
}

bool HandlerDispatch::runNow(const std::string& name, const std::function<void()>& body) {
    const bool ran = runBody(name, body);
    if (m_depth == 0)
        runWaiting();
    return ran;
}

// In arrival order; what a waiting request's own handler asks for meanwhile joins the end.
void HandlerDispatch::runWaiting() {
    while (!m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        const bool ran = runBody(next.name, next.body);
        if (next.done)
            next.done(ran);
    }
}

bool HandlerDispatch::runBody(const std::string& name, const std::function<void()>& body) {
    std::string reason;
    // Counted before the body, so requests it makes, directly or through the event loop, see
    // m_depth above zero and wait.
    ++m_depth;
    try {
        body();
        --m_depth;
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    --m_depth;
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The throttle gets the time with the line, so a repeat can be held back; only the text it
    // returns is printed.
    if (auto text = m_throttle.admit(LinePrefix + name + " failed: " + reason, nowMs))
        m_errors << *text << std::endl;
    return false;
}

} // namespace nuvra

namespace nuvra {

void WindowUnload::run() {
    if (m_done)
        return;
    m_done = true;
    m_dispatch.runNow(m_handler.name, m_handler.run);
}

} // namespace nuvra
