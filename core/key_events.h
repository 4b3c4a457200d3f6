#pragma once

// The presses and releases that type key strokes, the same for every way of injecting keys:
// each stroke's modifiers go down in the order Ctrl, Alt, Shift, its key is pressed and
// released as many times as it repeats, and the modifiers come up in the reverse order. Keys
// are plain numbers here, each binding's own codes.

#include "key_text.h"

#include <functional>
#include <vector>

namespace nuvra {

enum class Modifier { Ctrl, Alt, Shift };

// Where a stroke's key sits on the keyboard: its code, and the modifiers the keyboard needs on
// top of the stroke's own to give the character (Shift for ":" on most layouts).
struct KeyPlace {
    unsigned key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

struct KeyEvent {
    unsigned key = 0;
    bool down = false;

    bool operator==(const KeyEvent&) const = default;
};

// Every key of every stroke is looked up before the events are made, so that a stroke the
// keyboard cannot type fails the whole text before any key goes out. `place` throws for a
// stroke no key gives; `modifierKey` is asked only for the modifiers some stroke needs, and may
// throw where the keyboard has no such key.
std::vector<KeyEvent> keyEvents(const std::vector<KeyStroke>& strokes,
                                const std::function<KeyPlace(const KeyStroke&)>& place,
                                const std::function<unsigned(Modifier)>& modifierKey);

} // namespace nuvra
