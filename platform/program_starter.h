#pragma once

#include "power_off.h"

#include <string>

namespace nuvra {

// Starts the programs the window's handlers name. The only one they name is the exit-Windows
// command line, which to this program means "switch this computer off": it becomes a power-off
// request, on every platform alike. Any other command line is refused with PlatformError and
// starts nothing.
class ProgramStarter {
public:
    explicit ProgramStarter(PowerOff& powerOff) : m_powerOff(powerOff) {}

    // The window style has no meaning for a power-off request. Returns the task number, which
    // is 0: no program is started.
    int startProgram(const std::string& commandLine, int windowStyle);

private:
    PowerOff& m_powerOff;
};

} // namespace nuvra
