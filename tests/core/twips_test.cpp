/*
 * Checks twipsToPixels at 1440 twips per inch, rounding to the nearest pixel (at 96 dpi 7 twips is
 * 0.47, so 0; 8 is 0.53, so 1), and pixelsToTwips back.
 */
#include "core/twips.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(Twips, FifteenToAPixelAtNinetySixDpi) {
    struct Case {
        float twips;
        unsigned dpi;
        int pixels;
    };
    const Case cases[] = {
        {1095, 96, 73}, {555, 96, 37}, {1095, 192, 146}, {1095, 144, 110},
        {7, 96, 0},     {8, 96, 1},    {0, 120, 0},      {-15, 96, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.twips) + " twips at " + std::to_string(c.dpi) + " dpi");
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels);
    }
    EXPECT_EQ(pixelsToTwips(73, 96), 1095);
    EXPECT_EQ(pixelsToTwips(146, 192), 1095);
    EXPECT_EQ(pixelsToTwips(1, 120), 12);
}

} // namespace
} // namespace nuvra
