#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace nuvra {

// How the desktop wants the caret to blink, beyond the flash time the toolkit already knows of.
struct CaretBlinkSettings {
    bool blinks = true;
    // Timeouts longer than a toolkit timer can hold (GNOME allows two billion seconds) mean
    // "never".
    std::chrono::milliseconds timeout{10'000};
};

// GNOME's cursor-blink and cursor-blink-timeout, out of what `gsettings list-recursively
// org.gnome.desktop.interface` prints; nothing unless both are there.
std::optional<CaretBlinkSettings> parseGnomeCaretBlink(std::string_view listing);

} // namespace nuvra
