#include "core/caret_blink_settings.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using namespace std::chrono_literals;

TEST(GnomeCaretBlinkListing, BothKeysAreNeeded) {
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"));
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink-timeout 10\n"));
    // Another schema's keys of the same name do not count.
    EXPECT_FALSE(parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"
                                      "org.example.other cursor-blink-timeout 10\n"));
    const auto settings =
        parseGnomeCaretBlink("org.gnome.desktop.interface cursor-blink true\n"
                             "org.gnome.desktop.interface cursor-blink-time 1200\n"
                             "org.gnome.desktop.interface cursor-blink-timeout 7");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->timeout, 7s);
}

} // namespace
} // namespace nuvra
