#include "tray_icon_notices.h"
#include "core/italian_texts.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace nuvra::qt {

TrayIconNotices::TrayIconNotices(ShutdownNotices& warnings, HandlerDispatch& dispatch, QIcon icon)
    : m_warnings(warnings), m_dispatch(dispatch), m_icon(std::move(icon)) {}

TrayIconNotices::~TrayIconNotices() = default;

void TrayIconNotices::setResponses(Handler disarm, Handler snooze, Handler show) {
    m_disarm = disarm;
    m_snooze = snooze;
    m_show = show;
    m_warnings.setResponses(std::move(disarm), std::move(snooze), std::move(show));
}

void TrayIconNotices::armed(const std::string& caption, ShutdownAction action) {
    m_warnings.armed(caption, action);
    if (!made())
        return;
    m_tray->setToolTip(QString::fromStdString(caption));
    m_tray->show();
}

void TrayIconNotices::disarmed() {
    m_warnings.disarmed();
    if (m_tray)
        m_tray->hide();
}

bool TrayIconNotices::made() {
    if (m_tray)
        return true;
    // Asked at each arming until a tray is found: a panel may be started later. Qt tells a
    // StatusNotifierWatcher from the XEmbed tray itself, and says nothing when there is neither.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_menu = std::make_unique<QMenu>();
    QObject::connect(m_menu->addAction(QString::fromUtf8(text::DisarmItem)), &QAction::triggered,
                     [this] { respond(m_disarm); });
    QObject::connect(m_menu->addAction(QString::fromUtf8(text::SnoozeItem)), &QAction::triggered,
                     [this] { respond(m_snooze); });
    QObject::connect(m_menu->addAction(QString::fromUtf8(text::ShowItem)), &QAction::triggered,
                     [this] { respond(m_show); });
    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setContextMenu(m_menu.get());
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // The right button opens the menu; any other click shows the window.
                         if (reason != QSystemTrayIcon::Context)
                             respond(m_show);
                     });
    return true;
}

void TrayIconNotices::respond(Handler handler) {
    if (handler.run)
        m_dispatch.run(handler);
}

} // namespace nuvra::qt
