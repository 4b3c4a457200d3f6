#pragma once

#include "platform/services/clock.h"

namespace nuvra::win32 {

// The local wall clock through GetLocalTime: cheap enough to read ten times a second, and it
// follows the time zone and every change of the clock without being told.
class LocalClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace nuvra::win32
