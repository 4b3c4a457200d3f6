#pragma once

// Switches the computer off with ExitWindowsEx: every program is asked to close, none is killed
// (one with unsaved work holds the shutdown up and Windows lets the user decide, as when the
// user shuts down), then Windows powers the machine off. The shutdown privilege, which Windows
// hands out switched off, is switched on first; the user of a desktop session holds it.
// ExitWindowsEx answers at once; a refusal is told through Diagnostics, at most once per quiet
// period for the same reason, and nothing is retried here, since the caller asks again on its
// own at its next tick.

#include "core/report_throttle.h"
#include "platform/diagnostics.h"
#include "platform/power_off.h"

#include <windows.h>

#include <chrono>
#include <functional>

namespace nuvra::win32 {

class ExitWindowsPowerOff : public PowerOff {
public:
    // Windows' ExitWindowsEx, or a stand-in with its signature and its way of failing (FALSE and
    // the thread's last error).
    using ExitWindowsCall = std::function<BOOL(UINT flags, DWORD reason)>;

    explicit ExitWindowsPowerOff(Diagnostics& diagnostics,
                                 ExitWindowsCall exitWindows = ExitWindowsEx);

    // Asks for a planned power-off and returns; never throws.
    void requestPowerOff() override;

private:
    Diagnostics& m_diagnostics;
    ExitWindowsCall m_exitWindows;
    ReportThrottle m_throttle;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

} // namespace nuvra::win32
