// The Linux platform: Qt Widgets for the window, XTest for keys (the desktop portal on Wayland
// sessions, XTest where no portal offers a remote desktop), systemd-logind for switching off,
// systemd-timedated for the clock, QSettings for the settings, an XDG autostart entry for the
// start at login, the X server or the desktop for the user's idle time. With --simulate the
// services that act on the machine are replaced by ones that print what they would do.

#include "core/italian_texts.h"
#include "dbus_single_instance.h"
#include "desktop_notices.h"
#include "display_loss_notice.h"
#include "gnome_caret_blink.h"
#include "logind_power_off.h"
#include "nuvra_project.h"
#include "pidfd_program_watch.h"
#include "platform/platform.h"
#include "platform/qt/caret_blink_timeout.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/tray_icon_notices.h"
#include "platform/qt/x11_settle.h"
#include "platform/runtime/open_to_events.h"
#include "platform/runtime/stderr_diagnostics.h"
#include "platform/simulated/simulated_services.h"
#include "portal_key_typer.h"
#include "session_idle_time.h"
#include "session_kind.h"
#include "system_clock.h"
#include "termination_signals.h"
#include "time_zone_changes.h"
#include "timedated_system_time.h"
#include "wall_clock_changes.h"
#include "x_keysyms.h"
#include "xdg_autostart.h"
#include "xtest_key_typer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <memory>
#include <optional>

namespace nuvra {

namespace {

// The boxes belong to the clock window, which exists only once the window has been built.
class WindowDialogs : public Dialogs {
public:
    explicit WindowDialogs(qt::QtToolkit& toolkit) : m_toolkit(toolkit) {}
    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override {
        return qt::QtDialogs(m_toolkit.mainWidget()).askText(prompt, title, defaultText);
    }
    std::optional<std::size_t> chooseItem(const std::string& prompt, const std::string& title,
                                          const std::vector<std::string>& items) override {
        return qt::QtDialogs(m_toolkit.mainWidget()).chooseItem(prompt, title, items);
    }
    void showWarning(const std::string& text, const std::string& title) override {
        qt::QtDialogs(m_toolkit.mainWidget()).showWarning(text, title);
    }

private:
    qt::QtToolkit& m_toolkit;
};

// On a Wayland session the simulation asks the portal once, at start, which way the keys would
// take; the real program finds out when it is armed.
std::function<std::string(const KeySequence&)> simulatedKeyRoute() {
    const bool portal = PortalKeyTyper::offeredOn(QDBusConnection::sessionBus());
    return [portal](const KeySequence& keys) {
        return text::simulatedKeyRoute(portal, keysymEventsText(keysymEvents(keys.strokes)));
    };
}

// nuvra-hands: beside the program in the build, or where it is installed with it.
std::optional<std::string> handsProgram() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QStringLiteral("/nuvra-hands");
    const QString installed =
        QDir::cleanPath(folder + QStringLiteral("/" NUVRA_HANDS_FROM_PROGRAM));
    for (const QString& path : {beside, installed})
        if (QFileInfo(path).isExecutable())
            return path.toStdString();
    sayOnStderr("nuvra-hands is neither in " + installed.toStdString() +
                " nor beside the program; "
                "the hands are turned by the window's own timer");
    return std::nullopt;
}

// The application object comes first and goes last: every widget and timer needs it.
class QtApplication {
public:
    QtApplication(int& argc, char** argv) : m_app(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("Nuvra"));
        QApplication::setApplicationVersion(QStringLiteral(NUVRA_VERSION));
        QApplication::setDesktopFileName(QStringLiteral(NUVRA_APP_ID));
    }

private:
    QApplication m_app;
};

class LinuxPlatform : public Platform {
public:
    LinuxPlatform(bool simulate, int& argc, char** argv)
        : m_kind(simulate ? ClockKind::Simulated : ClockKind::Real), m_app(argc, argv),
          m_toolkit(m_clock), m_windowDialogs(m_toolkit) {
        // Native Wayland windows take keys only through the desktop portal; XTEST reaches X11
        // ones.
        const bool wayland = waylandSession();
        if (simulate) {
            m_simulated = std::make_unique<SimulatedMachine>(
                m_clock, m_notices, wayland ? simulatedKeyRoute() : nullptr);
            return;
        }
        if (const auto hands = handsProgram())
            m_toolkit.setHandsProgram(*hands);
        auto xtest = std::make_unique<XTestKeyTyper>(m_diagnostics, qt::makeX11Settle());
        if (wayland)
            m_keys = std::make_unique<PortalKeyTyper>(
                m_diagnostics, m_settings,
                // Its own window: the clock's is minimised while armed, and would hide it.
                [this](const std::string& text) {
                    HandlerDispatch::Reentry open(m_toolkit.dispatch());
                    qt::QtDialogs(nullptr).showWarning(text, text::BoxTitle);
                },
                std::move(xtest));
        else
            m_keys = std::move(xtest);
        auto logind = std::make_unique<LogindPowerOff>(m_diagnostics);
        m_logind = logind.get();
        m_powerOff = std::move(logind);
        m_timedated = std::make_unique<TimedatedSystemTime>();
        // Set from a handler, it waits for polkit to ask the administrator's password.
        m_systemTime = std::make_unique<OpenSystemTimeSetter>(*m_timedated, m_toolkit.dispatch());
    }

    Toolkit& toolkit() override { return m_toolkit; }
    Services services() override {
        if (m_simulated)
            return m_simulated->services(m_settings, m_dialogs, m_diagnostics, m_session,
                                         m_programs, m_idle);
        return {m_clock,       *m_keys,   *m_powerOff, *m_systemTime, m_settings, m_dialogs,
                m_diagnostics, m_notices, m_session,   m_loginStart,  m_programs, m_idle};
    }
    void finish() override {
        if (m_logind)
            m_logind->waitForAnswers();
    }

private:
    ClockKind m_kind;
    QtApplication m_app;
    DisplayLossNotice m_displayLoss;
    StderrDiagnostics m_diagnostics;
    SystemClock m_clock;
    TerminationSignals m_signals;
    qt::QtToolkit m_toolkit;
    WallClockChanges m_wallClockChanges{m_diagnostics, [this] { m_toolkit.wallClockChanged(); }};
    TimeZoneChanges m_timeZoneChanges{m_diagnostics, [this] { m_toolkit.wallClockChanged(); }};
    qt::CaretBlinkTimeout m_caretBlink;
    GnomeCaretBlinkReader m_gnomeCaretBlink{
        [this](auto settings) { m_caretBlink.apply(settings); }};
    qt::QtSettingsStore m_settings{[this](const std::string& line) { m_diagnostics.report(line); }};
    WindowDialogs m_windowDialogs;
    OpenBoxDialogs m_dialogs{m_windowDialogs, m_toolkit.dispatch()};
    DesktopNotices m_desktopNotices{
        m_toolkit.dispatch(), m_diagnostics,
        NoticeLook{QGuiApplication::desktopFileName(), QStringLiteral("nuvra"),
                   QImage(QStringLiteral(":/nuvra/nuvra-256.png"))
                       .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)}};
    // The icon in the tray while armed; the warnings stay desktop notifications.
    qt::TrayIconNotices m_notices{m_desktopNotices, m_toolkit.dispatch(),
                                  QIcon(QStringLiteral(":/nuvra/nuvra-256.png"))};
    DBusSingleInstance m_session{m_toolkit.dispatch(), m_diagnostics, QDBusConnection::sessionBus(),
                                 m_kind};
    XdgAutostart m_loginStart;
    // Only watches: the simulation uses it as it is.
    PidfdProgramWatch m_programs{m_toolkit.dispatch()};
    SessionIdleTime m_idle{QDBusConnection::sessionBus()};
    std::unique_ptr<SimulatedMachine> m_simulated;
    std::unique_ptr<KeyStrokeTyper> m_keys;
    std::unique_ptr<PowerControl> m_powerOff;
    LogindPowerOff* m_logind = nullptr; // the real one, whose answers are awaited at the end
    std::unique_ptr<TimedatedSystemTime> m_timedated;
    std::unique_ptr<SystemTimeSetter> m_systemTime;
};

} // namespace

std::unique_ptr<Platform> createPlatform(const PlatformOptions& options, int& argc, char** argv) {
    return std::make_unique<LinuxPlatform>(options.simulate, argc, argv);
}

void connectStandardStreams() {
    // A Linux program inherits its standard streams from whoever started it.
}

} // namespace nuvra
