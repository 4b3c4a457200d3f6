#pragma once

#include "platform/services/diagnostics.h"

#include <iostream>
#include <string>

namespace nuvra {

// Every line the program writes to standard error begins so, whoever reads the session's log.
inline constexpr const char* LinePrefix = "nuvra: ";

inline void sayOnStderr(const std::string& line) {
    std::cerr << LinePrefix << line << std::endl;
}

class StderrDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { sayOnStderr(line); }
};

} // namespace nuvra
