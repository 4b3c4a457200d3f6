#pragma once

#include "platform/services/diagnostics.h"

#include <iostream>

namespace nuvra {

class StderrDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { std::cerr << line << std::endl; }
};

} // namespace nuvra
