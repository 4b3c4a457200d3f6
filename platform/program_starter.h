#pragma once

#include <string>

namespace nuvra {

// Starts a program without waiting for it. The exit-Windows command line stands for "switch this
// computer off", which each platform does its own way. Throws PlatformError when the program
// cannot be started (for the power-off: when the request cannot be sent).
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual int startProgram(const std::string& commandLine, int windowStyle) = 0;
};

} // namespace nuvra
