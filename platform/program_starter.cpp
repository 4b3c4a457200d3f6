#include "program_starter.h"

#include "core/shutdown_commands.h"
#include "platform_error.h"

namespace nuvra {

int ProgramStarter::startProgram(const std::string& commandLine, int /*windowStyle*/) {
    if (commandLine != ExitWindowsCommandLine)
        throw PlatformError("refusing to start \"" + commandLine +
                            "\": the only command line this program carries out is the "
                            "exit-Windows one");
    m_powerOff.requestPowerOff();
    return 0;
}

} // namespace nuvra
