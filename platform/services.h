#pragma once

#include "clock.h"
#include "diagnostics.h"
#include "dialogs.h"
#include "key_typer.h"
#include "power_off.h"
#include "settings_store.h"
#include "shutdown_notices.h"
#include "system_time.h"

namespace nuvra {

// The operating-system services a platform binds, in typed form: the texts the window's
// handlers pass are read above them, once (key texts in KeyTextTyper, the exit-Windows command
// line in ProgramStarter, typed times in core/set_time_flow.h).
struct Services {
    Clock& clock;
    KeyStrokeTyper& keys;
    PowerOff& powerOff;
    SystemTimeSetter& systemTime;
    SettingsStore& settings;
    Dialogs& dialogs;
    Diagnostics& diagnostics;
    ShutdownNotices& notices;
};

} // namespace nuvra
