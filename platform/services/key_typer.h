#pragma once

#include "core/key_text.h"

#include <string>

namespace nuvra {

// Types strokes into whichever window is active; each platform binds it its own way. With
// `wait` it returns only when the keys have been processed, by the display and by this
// program's own window if they reached it; without, at once. Throws PlatformError on a failure.
class KeyStrokeTyper {
public:
    virtual ~KeyStrokeTyper() = default;
    virtual void typeStrokes(const KeySequence& keys, bool wait) = 0;
    // The timer was armed: a typer that needs the desktop's leave to send keys asks for it now,
    // while the user is there to answer, without waiting for the answer.
    virtual void prepare() {}
    // The timer was disarmed: whatever prepare opened is closed.
    virtual void release() {}
};

} // namespace nuvra
