#pragma once

#include <cstdint>

namespace nuvra {

// Colours are 0x00BBGGRR; 0x800000nn names the desktop's current system colour nn.
using Colour = std::uint32_t;

inline constexpr Colour Red = 0x0000FF;
inline constexpr Colour Green = 0x008000;
inline constexpr Colour Black = 0x000000;

inline constexpr Colour systemColour(unsigned index) {
    return 0x80000000u | index;
}
inline constexpr bool isSystemColour(Colour c) {
    return (c & 0x80000000u) != 0;
}
inline constexpr unsigned systemColourIndex(Colour c) {
    return c & 0xFFu;
}

inline constexpr unsigned SysWindowBackground = 5;
inline constexpr unsigned SysWindowText = 8;
inline constexpr unsigned SysHighlightText = 14;

// The 16 colours of the IBM PC text modes in their standard order, 0 black to 15 white.
// An index outside 0..15 gives black, so a hand with a stray stored value still shows.
Colour paletteColor(short index);

} // namespace nuvra
