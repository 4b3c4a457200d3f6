#pragma once

#include "core/hands_setup.h"
#include "platform/x11/hands_messages.h"

#include <QObject>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

namespace nuvra::qt {

// nuvra-hands, running: the small program that turns a dial's hands on the X server as each
// second begins, so that the clock's own process, large and costly to wake, sleeps between the
// user's events. It draws from the background the box keeps on the server, which must outlive
// it. Said to it through a socket; what it says back wakes the clock only when the hands pass
// under a control.
class X11HandsProcess : public QObject {
public:
    struct Listener {
        // The hands moved inside `area` (box pixels), which touches the controls' holes.
        std::function<void(const QRect& area)> movedUnderHoles;
        // It ended, for `reason`; it is to be destroyed, outside this call.
        std::function<void(const std::string& reason)> ended;
    };

    // Starts `program`, or says why it cannot.
    static std::unique_ptr<X11HandsProcess> start(const std::string& program,
                                                  const HandsSetup& setup, Listener listener,
                                                  std::string& whyNot);
    // Closes its socket, which ends it, and waits for it.
    ~X11HandsProcess() override;

    void setSeen(bool seen);
    void repaint(const QRegion& region); // exposed parts of the dial, box pixels
    void setHoles(const QRegion& holes); // where Qt paints the box, under the controls
    void zoneChanged();

    // For tests.
    pid_t pid() const { return m_pid; }

private:
    X11HandsProcess(pid_t pid, int socket, Listener listener);
    void send(x11::HandsSay say, const QRegion& region = {});
    void onReadable();
    std::string howItEnded();

    pid_t m_pid;
    int m_socket;
    Listener m_listener;
    QSocketNotifier* m_notifier;
    bool m_ended = false;
};

} // namespace nuvra::qt
