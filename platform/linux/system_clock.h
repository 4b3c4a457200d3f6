#pragma once

#include "platform/clock.h"

namespace nuvra {

// The local wall clock through clock_gettime and localtime_r: cheap enough to read ten times a
// second, and it follows the system's time zone and changes of the clock.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace nuvra
