#pragma once

#include <string>

namespace nuvra {

// Types a key text ("%{F}", "{Tab}", ...) into whichever window is active. With `wait` it returns
// only when the keys have been processed, by the display and by this program's own window if
// they reached it; without, at once. Throws PlatformError on a malformed text or a failure.
class KeyTyper {
public:
    virtual ~KeyTyper() = default;
    virtual void typeKeys(const std::string& keyText, bool wait) = 0;
};

} // namespace nuvra
