#pragma once

// Where the keys of a stroke are on a Windows keyboard layout: a character is the virtual key
// the layout has for it, with the Shift, Ctrl and Alt (AltGr) the layout needs for it.

#include "core/key_events.h"
#include "core/key_text.h"

#include <windows.h>

namespace nuvra::win32 {

// The layout of the thread whose window gets the keys: the user may give each program its own.
HKL layoutOfActiveWindow();

// Throws PlatformError for a character no key of the layout produces, or only with a keyboard
// state SendInput cannot set, such as Kana.
KeyPlace placeOnLayout(const KeyStroke& stroke, HKL layout);

} // namespace nuvra::win32
