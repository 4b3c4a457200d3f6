/*
 * Declares the parsed request: one action, the simulate flag, and an error text that only the
 * Error case fills.
 */
#pragma once

#include <string>
#include <vector>

namespace nuvra {

struct CommandLineRequest {
    enum class Action { Run, Help, Version, Error } action = Action::Run;
    bool simulate = false;
    std::string error; // for Action::Error
};

CommandLineRequest parseArguments(const std::vector<std::string>& args);
std::string usageText();
std::string versionText();

} // namespace nuvra
