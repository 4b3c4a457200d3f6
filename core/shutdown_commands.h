#pragma once

namespace nuvra {

// What the shutdown sequence sends and starts, as it always has.
inline constexpr const char* MenuKeyText = "%{F}";
inline constexpr const char* UpKeyText = "{Up}";
inline constexpr const char* EnterKeyText = "{Enter}";
inline constexpr const char* TabKeyText = "{Tab}";
// To this program the exit-Windows command line means "switch this computer off"; each platform
// binding carries that out its own way.
inline constexpr const char* ExitWindowsCommandLine =
    "C:\\windows\\rundll.exe user.exe,exitwindows";
inline constexpr int MinimizedWithFocus = 2;

inline constexpr const char* ArmedCaptionPrefix = "Spengo alle ";

} // namespace nuvra
