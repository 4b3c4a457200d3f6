#pragma once

// Where the Win32 service tests may act on the machine they run on.

#include <windows.h>

#include <cstdlib>

namespace nuvra::test {

// True inside the private Wine prefix of scripts/with-test-session.sh --wine: a registry, a
// desktop and a keyboard of the session's own. On Windows itself, or under a Wine prefix of the
// user's, the registry and the keys would be the user's.
inline bool inPrivateWineSession() {
    const char* session = std::getenv("NUVRA_WINE_SESSION");
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return session && *session && ntdll && GetProcAddress(ntdll, "wine_get_version");
}

inline constexpr const char* NoPrivateWineSessionReason =
    "needs the private Wine prefix of scripts/with-test-session.sh --wine";

} // namespace nuvra::test
