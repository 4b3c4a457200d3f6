#include "core/color_setting.h"
#include "core/palette.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(ColorSetting, StoredTextLoadsAndIsWrittenBack) {
    struct Case {
        const char* stored;
        short index;
        bool malformed;
        const char* written;
    };
    const Case cases[] = {
        {"", 0, false, " 0"},
        {" 0", 0, false, " 0"},
        {" 7", 7, false, " 7"},
        {" 12", 12, false, " 12"},
        {"5", 5, false, " 5"},
        {"-3", -3, false, "-3"},
        {"+4", 4, false, " 4"},
        {" 32767", 32767, false, " 32767"},
        {"-32768", -32768, false, "-32768"},
        {" 32768", 0, true, " 0"},
        {"-32769", 0, true, " 0"},
        {"99999999999", 0, true, " 0"},
        {"abc", 0, true, " 0"},
        {"1.5", 0, true, " 0"},
        {"  7", 0, true, " 0"},
        {" ", 0, true, " 0"},
        {"7 ", 0, true, " 0"},
        {"- 3", 0, true, " 0"},
        {"16", 16, false, " 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        const ColorSettingValue v = parseColorSetting(c.stored);
        EXPECT_EQ(v.index, c.index);
        EXPECT_EQ(v.malformed, c.malformed);
        EXPECT_EQ(colorSettingText(v.index), c.written);
    }
}

TEST(Palette, IsTheTextModePaletteAndOutOfRangeIsBlack) {
    EXPECT_EQ(paletteColor(0), 0x000000u);
    EXPECT_EQ(paletteColor(1), 0xAA0000u); // blue, in 0x00BBGGRR
    EXPECT_EQ(paletteColor(4), 0x0000AAu); // red
    EXPECT_EQ(paletteColor(12), 0x5555FFu);
    EXPECT_EQ(paletteColor(14), 0x55FFFFu);
    EXPECT_EQ(paletteColor(15), 0xFFFFFFu);
    EXPECT_EQ(paletteColor(16), Black);
    EXPECT_EQ(paletteColor(-1), Black);
}

} // namespace
} // namespace nuvra
