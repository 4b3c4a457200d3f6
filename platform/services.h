#pragma once

#include "clock.h"
#include "diagnostics.h"
#include "dialogs.h"
#include "key_typer.h"
#include "program_starter.h"
#include "settings_store.h"
#include "system_time.h"

namespace nuvra {

// The operating-system services the window's handlers use.
struct Services {
    Clock& clock;
    KeyTyper& keys;
    ProgramStarter& programs;
    SystemTimeSetter& systemTime;
    SettingsStore& settings;
    Dialogs& dialogs;
    Diagnostics& diagnostics;
};

} // namespace nuvra
