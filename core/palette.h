#pragma once

#include <cstdint>

namespace nuvra {

// Colors are 0x00BBGGRR; 0x800000nn names the desktop's current system color nn.
using Color = std::uint32_t;

inline constexpr Color Red = 0x0000FF;
inline constexpr Color Green = 0x008000;
inline constexpr Color Black = 0x000000;

inline constexpr Color systemColor(unsigned index) {
    return 0x80000000u | index;
}
inline constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}
inline constexpr unsigned systemColorIndex(Color c) {
    return c & 0xFFu;
}

inline constexpr unsigned SysWindowBackground = 5;
inline constexpr unsigned SysWindowText = 8;
inline constexpr unsigned SysHighlightText = 14;

// The 16 colors of the IBM PC text modes in their standard order, 0 black to 15 white.
// An index outside 0..15 gives black, so a hand with a stray stored value still shows.
Color paletteColor(short index);

} // namespace nuvra
