#pragma once

#include "clock.h"
#include "diagnostics.h"
#include "dialogs.h"
#include "idle_time.h"
#include "key_typer.h"
#include "login_start.h"
#include "power_control.h"
#include "program_watch.h"
#include "settings_store.h"
#include "shutdown_notices.h"
#include "single_instance.h"
#include "system_time.h"

namespace nuvra {

// The operating-system services a platform binds, in typed form: every text is read in core/,
// once (the shutdown keys in core/shutdown_keys.h, typed times in core/time_text.h).
struct Services {
    Clock& clock;
    KeyStrokeTyper& keys;
    PowerControl& powerOff;
    SystemTimeSetter& systemTime;
    SettingsStore& settings;
    Dialogs& dialogs;
    Diagnostics& diagnostics;
    ShutdownNotices& notices;
    SingleInstance& session;
    LoginStart& loginStart;
    ProgramWatch& programs;
    IdleTime& idle;
};

} // namespace nuvra
