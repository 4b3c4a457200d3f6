#pragma once

// What the clock tells the program that turns its hands, on that program's command line: the
// dial's window on the X server, the background to draw from, where the hands go and how they
// look. Both programs are built together; the text is still read strictly, and a command line
// that is not exactly one of these is refused whole.

#include "dial_hands.h"
#include "scale_mapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra {

struct HandsSetup {
    std::uint32_t window = 0;     // the dial's X window
    std::uint32_t background = 0; // a RENDER picture of the whole box, in device pixels
    int innerLeft = 0, innerTop = 0, innerWidth = 0, innerHeight = 0; // box pixels
    UserScale scale;
    int drawWidth = 1; // box pixels
    double ratio = 1;  // device pixels to the box's
    HandStyles hands;
};

std::vector<std::string> handsArguments(const HandsSetup& setup);
std::optional<HandsSetup> parseHandsArguments(const std::vector<std::string_view>& arguments);

} // namespace nuvra
