#pragma once

#include <stdexcept>
#include <string>

namespace nuvra {

// A toolkit or service call that failed; what() names what was being done and why.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace nuvra
