#pragma once

// The warnings before an armed switch-off as desktop notifications, through the
// org.freedesktop.Notifications service on the session bus (GNOME, KDE, XFCE, dunst...). Each
// warning replaces the one before; "Disattiva" and "Rimanda di 10 minuti" on it, and a click on
// it, run the window's handlers. Calls go out asynchronously, so a slow or missing service never
// holds up the window; a service that is not there, or refuses, is reported once per reason, and
// the armed switch-off goes ahead all the same.

#include "core/report_throttle.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/services/diagnostics.h"
#include "platform/services/shutdown_notices.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace nuvra {

// How the notices look: the desktop entry that names the program, and its icon.
struct NoticeLook {
    QString desktopEntry; // without ".desktop"
    QString iconName;     // in the icon theme, where the program is installed
    QImage icon;          // sent with each notice too, so that it shows uninstalled
};

class DesktopNotices : public QObject, public ShutdownNotices {
    Q_OBJECT

public:
    DesktopNotices(HandlerDispatch& dispatch, Diagnostics& diagnostics, NoticeLook look,
                   std::function<QDBusConnection()> connect = QDBusConnection::sessionBus);
    ~DesktopNotices() override;

    void setResponses(Handler disarm, Handler snooze, Handler show) override;
    void armed(const std::string& caption, ShutdownAction action) override;
    void warn(const ShutdownWarning& warning) override;
    void withdrawWarning() override;
    void disarmed() override;

    // The id the service gave the notice shown, or 0 when none is.
    uint shownId() const { return m_shownId; }
    // Whether a Notify call is still awaiting its answer.
    bool awaitingAnswer() const { return m_inFlight > 0; }

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    bool connected();
    void closeNotification(uint id);
    void report(const std::string& reason);

    HandlerDispatch& m_dispatch;
    Diagnostics& m_diagnostics;
    NoticeLook m_look;
    std::function<QDBusConnection()> m_connect;
    QDBusConnection m_bus{QString()};
    bool m_subscribed = false;
    Handler m_disarm;
    Handler m_snooze;
    Handler m_show;
    uint m_shownId = 0;
    int m_inFlight = 0;              // Notify calls not answered yet
    unsigned m_notifySerial = 0;     // tells the latest Notify from those it superseded
    bool m_withdrawOnAnswer = false; // withdrawn while its Notify was still on its way
    ReportOnce m_reported;
    // Parent of the watchers of answers, so that one arriving after this object finds nobody.
    QObject m_watchers;
};

// Why a notice could not be shown, from the D-Bus error of a Notify call, in words for the
// person reading the log.
std::string noticeFailureReason(const std::string& errorName, const std::string& errorMessage);

} // namespace nuvra
