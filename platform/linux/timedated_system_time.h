#pragma once

// Sets the system clock through systemd-timedated over the system bus, so that the desktop's
// polkit agent asks for the administrator's consent; the program itself needs no privilege.
// Linux with systemd-timedated only. It does not work while automatic time synchronisation
// (NTP) is on: timedated refuses, and the refusal says so.
// The answer is awaited in a local event loop, so the window keeps drawing its clock while the
// user types a password; input to the window is not held back meanwhile, but a second request
// made during the wait is refused rather than nested.

#include "core/time_text.h"
#include "core/utc_conversion.h"
#include "platform/services/system_time.h"

#include <QDBusConnection>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace nuvra {

// Today's date on the local wall clock.
CivilDate localToday();

class TimedatedSystemTime : public SystemTimeSetter {
public:
    // `answerLimit` bounds the wait for timedated's answer, password prompt included; `today`
    // gives the date the typed time is set on.
    explicit TimedatedSystemTime(std::chrono::milliseconds answerLimit = std::chrono::minutes(5),
                                 std::function<CivilDate()> today = localToday,
                                 QDBusConnection bus = QDBusConnection::systemBus());

    // Sets today's local date at the time of day. A refusal, a missing service or no answer in
    // time throws SetTimeRefused with the reason in Italian.
    void setSystemTime(const TimeOfDay& time) override;

private:
    std::chrono::milliseconds m_answerLimit;
    std::function<CivilDate()> m_today;
    QDBusConnection m_bus;
    bool m_waiting = false;
};

// Microseconds since 1970 (UTC) at which the local wall clock reads `time` on `date`, in the
// time zone of the process (TZ, or the system's), read afresh on every call. A time skipped or
// repeated by a daylight-saving change is resolved as localToUtcSeconds (core/utc_conversion.h)
// says: a repeated time gives the earlier instant, a skipped one is moved on by the gap.
std::int64_t localTimeUsec(const CivilDate& date, const TimeOfDay& time);

// The Italian reason shown for a D-Bus error returned by timedated (or raised on the way to
// it); an unknown error gives a general sentence followed by its message.
std::string setTimeRefusalReason(const std::string& errorName, const std::string& errorMessage);

} // namespace nuvra
