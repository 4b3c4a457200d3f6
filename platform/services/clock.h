#pragma once

#include "core/local_date_time.h"

namespace nuvra {

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // Whether now() may be read from any thread at once: a dial that turns its hands on a
    // thread of its own reads it there.
    virtual bool readableFromAnyThread() const { return false; }
};

} // namespace nuvra
