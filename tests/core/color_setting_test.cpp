/*
 * Tests how a stored colour text is read into a short palette index plus a malformed flag, how an
 * index is written back, when closing writes the setting, and which colour each palette index
 * gives. The written form puts a blank before a non-negative number and the sign before a negative
 * one.
 */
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
    // Accepted: empty text, or one optional blank or sign, then digits within short range.
    // Anything else reads as 0, is marked malformed and writes back as " 0". Examples are two
    // blanks, a trailing blank, a fraction or 32768.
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

TEST(ColorSetting, CloseWritesOnlyWhatChangesAndNeverOverAnUnreadableText) {
    struct Case {
        const char* name;
        StoredColorText stored;
        short index; // held at the close
        std::optional<std::string> written;
    };
    // A write is expected only when the held index's text differs from the stored one. A malformed
    // text stays while the index is still 0. An unreadable store never gets a write. 99, outside
    // the palette, is kept as written.
    const Case cases[] = {
        {"absent key", "", 0, " 0"},
        {"as an earlier close wrote it", " 12", 12, std::nullopt},
        {"zero as written", " 0", 0, std::nullopt},
        {"negative as written", "-3", -3, std::nullopt},
        {"outside the palette, kept", " 99", 99, std::nullopt},
        {"digit without its blank", "5", 5, " 5"},
        {"plus sign", "+4", 4, " 4"},
        {"not a number, drawn as 0", "rosso", 0, std::nullopt},
        {"beyond 16 bits, drawn as 0", "99999", 0, std::nullopt},
        {"a blank alone", " ", 0, std::nullopt},
        {"not a number, then changed", "rosso", 7, " 7"},
        {"changed since loaded", " 12", 3, " 3"},
        {"settings unreadable", std::nullopt, 0, std::nullopt},
        {"settings unreadable, index changed", std::nullopt, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colorSettingToWrite(c.stored, c.index), c.written);
    }
}

TEST(Palette, IsTheTextModePaletteAndOutOfRangeIsBlack) {
    EXPECT_EQ(paletteColor(0), 0x000000u);
    EXPECT_EQ(paletteColor(1), 0xAA0000u); // blue, in 0x00BBGGRR
    EXPECT_EQ(paletteColor(4), 0x0000AAu); // red
    EXPECT_EQ(paletteColor(12), 0x5555FFu);
    EXPECT_EQ(paletteColor(14), 0x55FFFFu);
    EXPECT_EQ(paletteColor(15), 0xFFFFFFu);
    // 16 parses without being malformed, yet, like -1, it lies outside the palette and draws as
    // Black.
    EXPECT_EQ(paletteColor(16), Black);
    EXPECT_EQ(paletteColor(-1), Black);
}

} // namespace
} // namespace nuvra
