#pragma once

// The user's programs from a Toolhelp snapshot, each the user's when its token's user is this
// program's (a process whose token cannot be read is another user's), with the title of its
// first visible top-level window; the end of one through its process handle, which is signalled
// when the process ends: a thread-pool wait (RegisterWaitForSingleObject) posts to a
// message-only window, so the handler runs on the window's thread, through the dispatch, and
// nothing wakes until then.

#include "native_window.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/services/program_watch.h"

#include <memory>
#include <vector>

#include <windows.h>

namespace nuvra::win32 {

class Win32ProgramWatch : public ProgramWatch, private NativeWindow {
public:
    explicit Win32ProgramWatch(HandlerDispatch& dispatch);
    ~Win32ProgramWatch() override;

    std::vector<RunningProgram> userPrograms() override;
    RunningProgram find(int pid) override;
    void watch(int pid, Handler onEnd) override;
    void stopWatching() override;

private:
    // What the pool's thread reads when the process ends: where to post, and for which watch.
    struct Signal {
        HWND window;
        WPARAM watchNumber;
    };
    static void CALLBACK signalled(void* signal, BOOLEAN timedOut);

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The user's running program `pid`, opened to be waited for; throws the refusals.
    HANDLE openUsersProgram(int pid);
    bool isUsers(HANDLE process) const;
    void ended();
    // Ends the wait, once no callback of it can still be running, and closes the process.
    void closeWatch();

    HandlerDispatch& m_dispatch;
    std::vector<BYTE> m_user; // this program's TOKEN_USER
    Handler m_onEnd;
    HANDLE m_process = nullptr;
    HANDLE m_wait = nullptr;
    std::unique_ptr<Signal> m_signal;
    // Counts the watches, so that the end of one stopped since runs nothing.
    WPARAM m_watchNumber = 0;
};

} // namespace nuvra::win32
