/*
 * Gives each call an id that serves both as its timer id on the message-only window and as the
 * WPARAM of a posted PostedCall message. WM_TIMER and PostedCall both end in run, which looks the
 * call up and runs a copy of it. Each posted message carries a serial number, so a stop or a later
 * post makes the earlier messages still in the queue do nothing. After stopAll no timer starts, no
 * call is posted and nothing runs.
 */
#include "message_window.h"

#include "win32_error.h"

#include <algorithm>

namespace nuvra::win32 {

namespace {
// Taken from the WM_APP range, which Windows leaves to a program's private messages.
constexpr UINT PostedCall = WM_APP + 1;
} // namespace

MessageWindow::MessageWindow() {
    Creation c;
    c.windowClass.lpszClassName = L"NuvraMessages";
    c.parent = HWND_MESSAGE;
    c.rect = {0, 0, 0, 0};
    create(c, "message window of the timers");
}

MessageWindow::Id MessageWindow::add(std::function<void()> call) {
    const Id id = m_nextId++;
    m_calls.emplace(id, std::move(call));
    return id;
}

void MessageWindow::remove(Id id) {
    stop(id);
    m_calls.erase(id);
}

void MessageWindow::startTimer(Id id, std::chrono::milliseconds interval) {
    if (m_stopped)
        return;
    // The interval is clamped to the range SetTimer accepts, so 0 ms becomes USER_TIMER_MINIMUM.
    const auto ms =
        std::clamp<std::int64_t>(interval.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // Not coalesced with other programs' timers: the shutdown stages are timed to the 20 ms.
    if (!SetCoalescableTimer(handle(), id, static_cast<UINT>(ms), nullptr, TIMERV_NO_COALESCING))
        throw lastFailure("cannot start a timer");
}

void MessageWindow::post(Id id) {
    if (m_stopped)
        return;
    // Only the latest serial is kept for each id: when id 3 is posted with serials 7 and then 8,
    // only the message carrying 8 runs the call.
    const LPARAM serial = ++m_postSerial;
    if (!PostMessageW(handle(), PostedCall, id, serial))
        throw lastFailure("cannot post a timer call");
    m_posted[id] = serial;
}

void MessageWindow::stop(Id id) {
    // Erasing the serial makes a message still in the queue find no entry, so it is ignored.
    KillTimer(handle(), id);
    m_posted.erase(id);
}

void MessageWindow::stopAll() {
    m_stopped = true;
    for (const auto& [id, call] : m_calls)
        stop(id);
}

void MessageWindow::run(Id id) {
    if (m_stopped)
        return;
    const auto call = m_calls.find(id);
    if (call == m_calls.end())
        return;
    // A copy: the call may remove itself, as a handler that closes the window does.
    const std::function<void()> body = call->second;
    body();
}

LRESULT MessageWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        run(wParam);
        return 0;
    case PostedCall: {
        const auto posted = m_posted.find(wParam);
        if (posted == m_posted.end() || posted->second != lParam)
            return 0; // stopped or posted again since
        m_posted.erase(posted);
        run(wParam);
        return 0;
    }
    default:
        return NativeWindow::handleMessage(message, wParam, lParam);
    }
}

} // namespace nuvra::win32
