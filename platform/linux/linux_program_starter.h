#pragma once

// Starts programs on Linux. The exit-Windows command line is carried out by asking logind to
// switch the computer off (see LogindPowerOff); any other command line is split the way
// Windows programs split theirs (core/command_line.h) and its program started directly,
// detached, with no shell in between: no variables, globbing, pipes or redirection.
// The window style is accepted and ignored: a Linux program places its own windows.

#include "platform/program_starter.h"

namespace nuvra {

class LogindPowerOff;

class LinuxProgramStarter : public ProgramStarter {
public:
    explicit LinuxProgramStarter(LogindPowerOff& powerOff) : m_powerOff(powerOff) {}

    // Returns the process id of the started program, or 0 for the power-off request, which
    // starts no program. Throws PlatformError for an empty command line, a program that cannot
    // be started, or a power-off request that cannot be sent.
    int startProgram(const std::string& commandLine, int windowStyle) override;

private:
    LogindPowerOff& m_powerOff;
};

} // namespace nuvra
