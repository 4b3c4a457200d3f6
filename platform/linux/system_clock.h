#pragma once

#include "platform/services/clock.h"

namespace nuvra {

// The local wall clock through clock_gettime and localtime_r: cheap enough to read ten times a
// second, and it follows changes of the clock. The time zone is the one the C library has
// loaded; TimeZoneChanges has it loaded again when the desktop changes it.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace nuvra
