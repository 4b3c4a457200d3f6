#pragma once

// The settings' stored names, which users' files and registry keys rely on: never renamed.

namespace nuvra::settings {

inline constexpr const char* App = "Vantor";
inline constexpr const char* HandsSection = "Hands";
// The action the switch-off time brings: poweroff, reboot, suspend or hibernate.
inline constexpr const char* ShutdownSection = "Shutdown";
inline constexpr const char* ActionKey = "Action";
// A switch-off time armed every day: "true" while it is, and the time, HH:MM.
inline constexpr const char* DailyKey = "Daily";
inline constexpr const char* TimeKey = "Time";
// The desktop's grant to type keys through its portal on Wayland, kept so that its consent is
// asked once (portals from version 2 on).
inline constexpr const char* PortalSection = "Portal";
inline constexpr const char* RestoreTokenKey = "RestoreToken";

} // namespace nuvra::settings
