/*
 * The wall clock's local date and time, behind an interface a platform or test supplies.
 */
#pragma once

#include "core/local_date_time.h"

namespace nuvra {

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

} // namespace nuvra
