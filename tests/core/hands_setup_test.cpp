/*
 * Tests handsArguments, which writes a HandsSetup as a flat list of argument texts, and
 * parseHandsArguments, which reads such a list back. The reader refuses the list whole with
 * nullopt when any field is not exactly a valid number in range or the count is off by one.
 */
#include "core/hands_setup.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

HandsSetup dial() {
    // This is a full valid setup. The refusal table relies on the written list keeping this field
    // order, so index 4 is the 400 width, 8 the third scale value, 10 the pen width, 11 the ratio
    // and 12 the hour colour.
    return {0x1a00007, 0x1a0000c,      2, 2,    400,
            522,       {-2, -2, 2, 2}, 2, 1.25, {{9, 0.6f}, {10, 1.0f}, {12, 1.2f}}};
}

std::optional<HandsSetup> parse(const std::vector<std::string>& arguments) {
    return parseHandsArguments({arguments.begin(), arguments.end()});
}

TEST(HandsSetup, WhatTheClockWritesIsReadBackExactly) {
    const HandsSetup sent = dial();
    const std::optional<HandsSetup> read = parse(handsArguments(sent));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->window, sent.window);
    EXPECT_EQ(read->background, sent.background);
    EXPECT_EQ(read->innerLeft, 2);
    EXPECT_EQ(read->innerHeight, 522);
    EXPECT_EQ(read->scale.x1, -2);
    EXPECT_EQ(read->scale.y2, 2);
    EXPECT_EQ(read->drawWidth, 2);
    EXPECT_EQ(read->ratio, 1.25);
    EXPECT_EQ(read->hands.hour.color, 9);
    EXPECT_EQ(read->hands.hour.length, 0.6f) << "a float's shortest text reads back the same";
    EXPECT_EQ(read->hands.second.color, 12);
    EXPECT_EQ(read->hands.second.length, 1.2f);
}

TEST(HandsSetup, ACommandLineThatIsNotExactlyASetupIsRefusedWhole) {
    const std::vector<std::string> good = handsArguments(dial());
    struct Case {
        const char* what;
        std::size_t at;
        const char* text;
    };
    const Case cases[] = {
        {"a window that is not a number", 0, "dial"},
        {"no window", 0, "0"},
        {"no background", 1, "0"},
        {"text after a number", 2, "2px"},
        {"a blank before a number", 3, " 2"},
        {"an empty area", 4, "0"},
        {"a scale of no width", 8, "-2"},
        {"a pen of no width", 10, "0"},
        {"a pen wider than the dial could want", 10, "1000"},
        {"a scale factor that is not one", 11, "nan"},
        {"no scale factor", 11, "0"},
        {"a colour index too large for its type", 12, "70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils exactly one field of an otherwise valid list, so the refusal can come
        // only from that field.
        std::vector<std::string> arguments = good;
        arguments[c.at] = c.text;
        EXPECT_FALSE(parse(arguments));
    }
    std::vector<std::string> shorter(good.begin(), good.end() - 1);
    EXPECT_FALSE(parse(shorter)) << "one short";
    std::vector<std::string> longer = good;
    longer.push_back("1");
    EXPECT_FALSE(parse(longer)) << "one more";
}

} // namespace
} // namespace nuvra
