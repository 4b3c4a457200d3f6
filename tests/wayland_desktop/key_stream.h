#pragma once

// The keys a window receives, written as "KEYSYM down" or "KEYSYM up", and the presses and
// releases the program's key sequences come to, for comparing the two in failure messages a
// reader can follow.

#include "wev_window.h"

#include "core/key_text.h"

#include <string>
#include <vector>

namespace nuvra::test {

std::vector<std::string> described(const std::vector<ReceivedKey>& keys);

// The presses and releases that type `sequences`, as the focused window receives them: each
// stroke's modifiers around its key, the keys by their X keysyms, as the portal takes them.
std::vector<std::string> eventsOf(const std::vector<KeySequence>& sequences);

// The first key of `received` that does not continue whole sets of keys, each one of `sets`,
// one after the other; the last set may be cut short. received.size() when there is none.
std::size_t strayKey(const std::vector<std::string>& received,
                     const std::vector<std::vector<std::string>>& sets);

} // namespace nuvra::test
