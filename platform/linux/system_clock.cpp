/*
 * Reads the real-time clock and converts its seconds to local broken-down time.
 */
#include "system_clock.h"

#include "platform/services/platform_error.h"

#include <ctime>

namespace nuvra {

LocalDateTime SystemClock::now() const {
    timespec ts{};
    tm local{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || !localtime_r(&ts.tv_sec, &local))
        throw PlatformError("cannot read the system clock");
    // tm counts months from 0, so tm_mon 0 becomes month 1; a tv_nsec of 999999999 gives 999 ms.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(ts.tv_nsec / 1000000)};
}

} // namespace nuvra
