#pragma once

#include "platform_error.h"

namespace nuvra {

// Whether the user's session starts the program at login, with --autostart; each platform keeps
// that its own way. Each call reads or changes what the system holds now, nothing remembered.
// Throws PlatformError when the system's state cannot be read or changed; what() says, in
// Italian, what failed (naming the file or registry value) and why, since the user reads it.
class LoginStart {
public:
    virtual ~LoginStart() = default;
    // True only when the session will start the program at the next login.
    virtual bool enabled() = 0;
    // The session starts the program at login from now on.
    virtual void enable() = 0;
    // The session no longer starts it; nothing to undo is not an error.
    virtual void disable() = 0;
};

} // namespace nuvra
