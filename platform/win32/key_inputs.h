#pragma once

// Key events as SendInput takes them: virtual keys of a layout, with their scan codes.

#include "core/key_events.h"

#include <windows.h>

#include <vector>

namespace nuvra::win32 {

std::vector<INPUT> keyInputs(const std::vector<KeyEvent>& events, HKL layout);

// Releases for every modifier the events press, for a text Windows took only part of.
std::vector<INPUT> modifierReleases(const std::vector<KeyEvent>& events, HKL layout);

} // namespace nuvra::win32
