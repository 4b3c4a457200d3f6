/*
 * Checks parseGnomeCaretBlink on a listing of schema, key and value lines: a result comes only
 * when both cursor-blink and cursor-blink-timeout appear under org.gnome.desktop.interface, the
 * timeout read in seconds.
 */
#include "core/caret_blink_settings.h"

#include <gtest/gtest.h>
#include <string>

namespace nuvra {
namespace {

using namespace std::chrono_literals;

TEST(GnomeCaretBlinkListing, BothKeysAreNeeded) {
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"));
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink-timeout 10\n"));
    // Another schema's keys of the same name do not count.
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"
                                      "org.example.other cursor-blink-timeout 10\n"));
    // Other keys, cursor-blink-time among them, are passed over, and a last line without a newline
    // is still read.
    const auto settings =
        parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"
                             "org.gnome.desktop.interface cursor-blink-time 1200\n"
                             "org.gnome.desktop.interface cursor-blink-timeout 7");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->timeout, 7s);
}

TEST(GnomeCaretBlinkListing, ATimeoutOutsideGnomesRangeIsNotRead) {
    // Zero, negative, one past the largest 32-bit int, overlong, with a unit or empty: none gives
    // a result.
    for (const char* timeout : {"0", "-5", "2147483648", "21474836147483647", "10s", ""}) {
        SCOPED_TRACE(timeout);
        EXPECT_FALSE(
            parseGnomeCaretBlink(std::string("org.gnome.desktop.interface cursor-blink true\n"
                                             "org.gnome.desktop.interface cursor-blink-timeout ") +
                                 timeout));
    }
}

} // namespace
} // namespace nuvra
