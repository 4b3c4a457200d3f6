#pragma once

#include <string>

namespace nuvra {

inline constexpr const char* SetTimePrompt = "Inserisci l'ora nel formato 00:00:00";
inline constexpr const char* BoxTitle = "Nuvra";
inline constexpr const char* InvalidTimeWarning = "Orario inserito non valido... ";
inline constexpr const char* RefusedTimeWarning = "Impossibile impostare l'ora: ";

// The answer goes to the system clock unless it is empty (Cancel, or an emptied field) or is
// exactly the offered time (OK without editing). Texts are compared as they stand.
bool answerNeedsSetting(const std::string& offered, const std::string& answer);

// The warning for a text the clock could not be set to: an invalid time names the answer as
// typed, a refusal by the system names the reason.
std::string invalidTimeWarning(const std::string& answer);
std::string refusedTimeWarning(const std::string& reason);

} // namespace nuvra
