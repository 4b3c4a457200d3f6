#pragma once

// The X keysym of each stroke's key, for the typers that name keys by keysym: XTEST looks it up
// in the keyboard map, the desktop portal hands it to the compositor as it is. No Xlib in this
// header, so that Qt code can include it.

#include "core/key_text.h"

namespace nuvra {

// The keysym of the stroke's key, without its modifiers; 0 (NoSymbol) for none.
unsigned long strokeKeysym(const KeyStroke& stroke);

} // namespace nuvra
