#include "core/autostart_entry.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

// What the file holds for a program path, as the Desktop Entry specification's Exec rules write
// it: quoted only when a reserved character needs it, `"`, `` ` ``, `$` and `\` escaped inside,
// "%" doubled, then every backslash doubled for the file's own escapes.
TEST(AutostartEntry, AProgramIsWrittenAsOneExecArgument) {
    struct Case {
        std::string program;
        std::optional<std::string> written;
    };
    const Case cases[] = {
        {"nuvra", "nuvra"},
        {"/usr/local/bin/nuvra", "/usr/local/bin/nuvra"},
        {"/home/anna/my apps/nuvra", R"("/home/anna/my apps/nuvra")"},
        {"/opt/a$b/nuvra", R"("/opt/a\\$b/nuvra")"},
        {"/opt/a\"b`c/nuvra", R"("/opt/a\\"b\\`c/nuvra")"},
        {R"(/opt/back\slash/nuvra)", R"("/opt/back\\\\slash/nuvra")"},
        {"/opt/it's (mine)/nuvra", R"("/opt/it's (mine)/nuvra")"},
        {"/opt/100%/nuvra", "/opt/100%%/nuvra"},
        {"/opt/100% sure/nuvra", R"("/opt/100%% sure/nuvra")"},
        {"/home/josé/nuvra", "/home/josé/nuvra"},
        // Nothing an Exec line can carry.
        {"", std::nullopt},
        {"/opt/two\nlines/nuvra", std::nullopt},
        {"/opt/tab\there/nuvra", std::nullopt},
        {"/opt/latin1-\xe9/nuvra", std::nullopt},
        {std::string("/opt/nul\0/nuvra", 15), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(desktopExecArgument(c.program), c.written);
    }
}

TEST(AutostartEntry, TheEntryStartsTheProgramAtLoginAndIsReadBackAsStarting) {
    const auto text = autostartEntryText("/home/anna/my apps/nuvra");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Nuvra\n"
                     "Exec=\"/home/anna/my apps/nuvra\" --autostart\n"
                     "Icon=nuvra\n"
                     "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(autostartEntryStarts(*text));
    EXPECT_NE(autostartEntryText("nuvra")->find("\nExec=nuvra --autostart\n"), std::string::npos);
    EXPECT_EQ(autostartEntryText("/opt/two\nlines/nuvra"), std::nullopt);
}

// As GLib reads the entries of the autostart folder: hidden or switched off for GNOME in its
// [Desktop Entry] group, or a text it cannot read whole, and the session starts nothing.
TEST(AutostartEntry, WhatTheSessionStartsIsReadFromTheDesktopEntryGroup) {
    struct Case {
        const char* name;
        std::string text;
        bool starts;
    };
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nExec=nuvra --autostart\n", true},
        {"hidden", "[Desktop Entry]\nExec=nuvra\nHidden=true\n", false},
        {"hidden with blanks", "[Desktop Entry]\nHidden = true \n", false},
        {"hidden as 1", "[Desktop Entry]\nHidden=1\n", false},
        {"not hidden", "[Desktop Entry]\nHidden=false\n", true},
        {"hidden, then not", "[Desktop Entry]\nHidden=true\nHidden=false\n", true},
        {"hidden in another group",
         "[Desktop Entry]\nExec=nuvra\n[Desktop Action x]\nHidden=true\n", true},
        {"hidden in a translation only", "[Desktop Entry]\nHidden[it]=true\n", true},
        {"switched off for GNOME", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"switched on for GNOME", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"comments, blank lines, CRLF", "# mine\r\n\r\n[Desktop Entry]\r\nExec=nuvra\r\n", true},
        {"empty", "", false},
        {"another group only", "[Desktop Action x]\nExec=nuvra\n", false},
        {"a key before every group", "Exec=nuvra\n[Desktop Entry]\n", false},
        {"a line that is not a pair", "[Desktop Entry]\nExec nuvra\n", false},
        {"an unclosed group", "[Desktop Entry\nExec=nuvra\n", false},
        {"no key", "[Desktop Entry]\n=nuvra\n", false},
        {"not UTF-8", "[Desktop Entry]\nName=Nuvr\xe0\n", false},
        {"a NUL byte", std::string("[Desktop Entry]\nName=N\0\n", 24), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(autostartEntryStarts(c.text), c.starts);
    }
}

} // namespace
} // namespace nuvra
