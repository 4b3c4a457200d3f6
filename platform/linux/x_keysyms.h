#pragma once

// The X keysym of each stroke's key, for the typers that name keys by keysym: XTEST looks it up
// in the keyboard map, the desktop portal hands it to the compositor as it is. No Xlib in this
// header, so that Qt code can include it.

#include "core/key_events.h"
#include "core/key_text.h"

#include <string>
#include <vector>

namespace nuvra {

// The keysym of the stroke's key, without its modifiers; 0 (NoSymbol) for none.
unsigned long strokeKeysym(const KeyStroke& stroke);

// The presses and releases as keysyms, for a compositor that maps them to its own keyboard:
// each stroke's modifiers are the left-hand keys.
std::vector<KeyEvent> keysymEvents(const std::vector<KeyStroke>& strokes);

// The events in words, for a person reading what would be sent: "+Alt_L +f -f -Alt_L".
std::string keysymEventsText(const std::vector<KeyEvent>& events);

} // namespace nuvra
