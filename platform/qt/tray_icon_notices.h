#pragma once

// An icon in the desktop's tray while a switch-off is armed: a StatusNotifierItem where the
// desktop runs a StatusNotifierWatcher, otherwise an icon in the XEmbed tray. Its tooltip says
// what the minimised window's caption says, a click on it brings the window back, and its menu
// disarms, puts the action off by ten minutes or brings the window back, as the warnings do. The
// warnings themselves are left to the notices it wraps. A desktop with no tray gets no icon and
// no word about it: the caption and the warnings say all there is to say.

#include "platform/runtime/handler_dispatch.h"
#include "platform/services/shutdown_notices.h"

#include <QIcon>

#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace nuvra::qt {

class TrayIconNotices : public ShutdownNotices {
public:
    TrayIconNotices(ShutdownNotices& warnings, HandlerDispatch& dispatch, QIcon icon);
    // Takes the icon away: none is left in the tray once the program has gone.
    ~TrayIconNotices() override;

    void setResponses(Handler disarm, Handler snooze, Handler show) override;
    void armed(const std::string& caption, ShutdownAction action) override;
    void warn(const ShutdownWarning& warning) override { m_warnings.warn(warning); }
    void withdrawWarning() override { m_warnings.withdrawWarning(); }
    void disarmed() override;

private:
    // The icon and its menu, made at the first arming that finds a tray.
    bool made();
    // A copy of the handler runs: it may set the responses anew.
    void respond(Handler handler);

    ShutdownNotices& m_warnings;
    HandlerDispatch& m_dispatch;
    QIcon m_icon;
    Handler m_disarm;
    Handler m_snooze;
    Handler m_show;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray; // after its menu, so that it goes first
};

} // namespace nuvra::qt
