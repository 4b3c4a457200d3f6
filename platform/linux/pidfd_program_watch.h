#pragma once

// The user's programs as /proc lists them, and the end of one heard through a pidfd
// (pidfd_open, Linux 5.3): the descriptor turns readable when the process ends, and a
// QSocketNotifier hears it in the event loop, so the wait wakes the program only then. A process
// is the user's when it was started by this user (its real user id is ours), set-user-id ones
// (sudo) included. No window titles: X11 and Wayland tie a window to a process only by what the
// client says, if anything.

#include "platform/runtime/handler_dispatch.h"
#include "platform/services/program_watch.h"

#include <QObject>

class QSocketNotifier;

namespace nuvra {

class PidfdProgramWatch : public ProgramWatch {
public:
    explicit PidfdProgramWatch(HandlerDispatch& dispatch);
    ~PidfdProgramWatch() override;

    std::vector<RunningProgram> userPrograms() override;
    RunningProgram find(int pid) override;
    void watch(int pid, Handler onEnd) override;
    void stopWatching() override;

private:
    void ended();
    // Lets go of the descriptor and its notifier, which may be the one calling.
    void closeWatch();

    HandlerDispatch& m_dispatch;
    Handler m_onEnd;
    int m_fd = -1;
    // The notifiers' parent: one let go from inside its own signal is deleted later, or with it.
    QObject m_notifiers;
    QSocketNotifier* m_notifier = nullptr;
    // Counts the watches, so that the end of one stopped since runs nothing.
    unsigned m_watchNumber = 0;
};

} // namespace nuvra
