#pragma once

#include "native_window.h"

#include <chrono>
#include <functional>
#include <map>

namespace nuvra::win32 {

// A message-only window that runs calls when their timers go off or when a posted call comes
// round. Message boxes, menus and dialogs dispatch the thread's messages in their own loops,
// so the calls keep coming while one of them is open.
class MessageWindow : private NativeWindow {
public:
    using Id = UINT_PTR;

    MessageWindow();

    // A call, run when its timer goes off or its posted call comes round.
    Id add(std::function<void()> call);
    void remove(Id id);
    // Every `interval` until stopped; starting a started timer starts its interval anew.
    void startTimer(Id id, std::chrono::milliseconds interval);
    // Once, after the messages already waiting.
    void post(Id id);
    // Stops the timer and forgets a posted call.
    void stop(Id id);
    // The window has closed: nothing runs any more.
    void stopAll();

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void run(Id id);

    std::map<Id, std::function<void()>> m_calls;
    std::map<Id, LPARAM> m_posted; // the serial number of the one posted call that counts
    LPARAM m_postSerial = 0;
    Id m_nextId = 1;
    bool m_stopped = false;
};

} // namespace nuvra::win32
