// The Windows platform: the Win32 window, SendInput for keys, ExitWindowsEx for switching off,
// SetLocalTime for the clock, the registry for the settings and the start at login (its Run
// value), GetLastInputInfo for the user's idle time, a notification-area icon for the warnings
// before the switch-off, a message-only window through which other starts of the program reach the
// clock. With --simulate the services that act on the machine are replaced by ones that print what
// they would do, and the warnings are printed too.

#include "channel_running_instance.h"
#include "channel_single_instance.h"
#include "exit_windows_power_off.h"
#include "key_marker_wait.h"
#include "last_input_idle_time.h"
#include "local_clock.h"
#include "local_time_setter.h"
#include "platform/platform.h"
#include "platform/runtime/open_to_events.h"
#include "platform/runtime/stderr_diagnostics.h"
#include "platform/simulated/simulated_services.h"
#include "registry_settings_store.h"
#include "run_key_login_start.h"
#include "send_input_key_typer.h"
#include "tray_notices.h"
#include "win32_dialogs.h"
#include "win32_program_watch.h"
#include "win32_toolkit.h"

#include <memory>

namespace nuvra {

namespace {

class Win32Platform : public Platform {
public:
    explicit Win32Platform(bool simulate)
        : m_kind(simulate ? ClockKind::Simulated : ClockKind::Real), m_toolkit(m_clock),
          m_windowDialogs([this] { return m_toolkit.mainWindow(); }) {
        if (simulate) {
            m_simulated = std::make_unique<SimulatedMachine>(m_clock, m_trayNotices);
            return;
        }
        m_keys = std::make_unique<win32::SendInputKeyTyper>(m_diagnostics,
                                                            win32::makeKeyMarkerWait(m_toolkit));
        m_powerOff = std::make_unique<win32::ExitWindowsPowerOff>(m_diagnostics);
        m_systemTime = std::make_unique<win32::LocalTimeSetter>();
    }

    Toolkit& toolkit() override { return m_toolkit; }
    Services services() override {
        if (m_simulated)
            return m_simulated->services(m_settings, m_dialogs, m_diagnostics, m_session,
                                         m_programs, m_idle);
        return {m_clock,       *m_keys,       *m_powerOff, *m_systemTime, m_settings, m_dialogs,
                m_diagnostics, m_trayNotices, m_session,   m_loginStart,  m_programs, m_idle};
    }
    // ExitWindowsEx answers at once: nothing is left in flight when the window has closed.
    void finish() override {}

private:
    ClockKind m_kind;
    StderrDiagnostics m_diagnostics;
    win32::LocalClock m_clock;
    win32::Win32Toolkit m_toolkit;
    win32::RegistrySettingsStore m_settings;
    win32::RunKeyLoginStart m_loginStart;
    win32::Win32Dialogs m_windowDialogs;
    OpenBoxDialogs m_dialogs{m_windowDialogs, m_toolkit.dispatch()};
    win32::TrayNotices m_trayNotices{m_toolkit.dispatch(), m_diagnostics};
    win32::ChannelSingleInstance m_session{m_toolkit.dispatch(), m_diagnostics, m_kind};
    // Only watches: the simulation uses it as it is.
    win32::Win32ProgramWatch m_programs{m_toolkit.dispatch()};
    win32::LastInputIdleTime m_idle;
    std::unique_ptr<SimulatedMachine> m_simulated;
    std::unique_ptr<KeyStrokeTyper> m_keys;
    std::unique_ptr<PowerControl> m_powerOff;
    std::unique_ptr<SystemTimeSetter> m_systemTime;
};

} // namespace

std::unique_ptr<Platform> createPlatform(const PlatformOptions& options, int&, char**) {
    return std::make_unique<Win32Platform>(options.simulate);
}

std::optional<std::string> displayProblem() {
    // A Windows program always has a desktop to show its window on.
    return std::nullopt;
}

void prepareToolkitEnvironment() {
    // The manifest declares the DPI awareness and the common controls; nothing to set here.
}

std::unique_ptr<RunningInstance> findRunningInstance(ClockKind kind) {
    return win32::findChannelInstance(kind);
}

} // namespace nuvra
