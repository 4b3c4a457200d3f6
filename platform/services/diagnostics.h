#pragma once

#include <string>

namespace nuvra {

// Where the program says, in one line, something the user should know but that needs no box:
// a stored value it could not read, a capability this desktop lacks. stderr in the real program.
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void report(const std::string& line) = 0;
};

} // namespace nuvra
