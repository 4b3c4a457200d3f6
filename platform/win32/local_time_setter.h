#pragma once

// Sets the clock's time of day with SetLocalTime, keeping today's date. Windows lets only a
// program run as administrator do that: an ordinary user's program, and an administrator's not
// started with "Esegui come amministratore", is refused, and the refusal says so in Italian.

#include "platform/services/system_time.h"

#include <string>

namespace nuvra::win32 {

class LocalTimeSetter : public SystemTimeSetter {
public:
    // Today's local date at `time`, seconds exact. Throws SetTimeRefused with the reason in
    // Italian.
    void setSystemTime(const TimeOfDay& time) override;
};

// The Italian reason shown for a Windows error met while setting the clock.
std::string setTimeRefusalReason(unsigned long error);

inline constexpr const char* AdministratorNeededReason = "serve avviare Nuvra come amministratore";
inline constexpr const char* OtherRefusalReason = "il sistema ha rifiutato la richiesta: ";

} // namespace nuvra::win32
