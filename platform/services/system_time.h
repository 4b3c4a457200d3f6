#pragma once

#include "core/time_text.h"

#include <stdexcept>
#include <string>

namespace nuvra {

// A valid time of day that the system did not set; what() says why, in Italian.
class SetTimeRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets the time of day of the system clock, keeping today's date. Throws SetTimeRefused.
class SystemTimeSetter {
public:
    virtual ~SystemTimeSetter() = default;
    virtual void setSystemTime(const TimeOfDay& time) = 0;
};

} // namespace nuvra
