#pragma once

#include "key_text.h"

#include <vector>

namespace nuvra {

// The keys the shutdown sequence types into the active window, as key texts.
inline constexpr const char* MenuKeyText = "%{F}";
inline constexpr const char* UpKeyText = "{Up}";
inline constexpr const char* EnterKeyText = "{Enter}";
inline constexpr const char* TabKeyText = "{Tab}";

// The same keys read once. Closing the active window: open the menu with the access key F,
// choose its last entry, then Tab and Enter for the question that may follow. Each repeat of
// the power-off request answers such a question again: Tab and Enter.
struct ShutdownKeys {
    std::vector<KeySequence> closeActiveWindow;
    std::vector<KeySequence> confirmEachRepeat;
};

const ShutdownKeys& shutdownKeys();

} // namespace nuvra
