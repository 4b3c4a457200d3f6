/*
 * Checks that splitCommandLine breaks a line into words by the Windows argument rules rather than
 * a shell's: blanks separate, quotes group and vanish, and backslashes are literal except before a
 * quote.
 */
#include "core/command_line.h"
#include "core/shutdown_commands.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(CommandLine, SplitsAsWindowsProgramsDo) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* line;
        Words words;
    };
    // Before a quote, each pair of backslashes gives one and an odd one left over makes the quote
    // literal, so three backslashes and a quote give one backslash and a quote. The last case
    // checks ExitWindowsCommandLine splits into a program and one argument.
    const Case cases[] = {
        {"blanks separate", "touch  a\tb ", {"touch", "a", "b"}},
        {"blank line", " \t ", {}},
        {"empty line", "", {}},
        {"quotes group and go", R"(touch "two words" x)", {"touch", "two words", "x"}},
        {"quoted part inside a word", R"(a"b c"d)", {"ab cd"}},
        {"empty quotes are an empty argument", R"(prog "" x)", {"prog", "", "x"}},
        {"unclosed quote runs to the end", R"(prog "a b)", {"prog", "a b"}},
        {"backslash quote is a literal quote", R"(prog say\"hi\")", {"prog", "say\"hi\""}},
        {"literal quote inside quotes", R"(prog "a \"b\" c")", {"prog", "a \"b\" c"}},
        {"two backslashes then a quote", R"(prog a\\"b c")", {"prog", "a\\b c"}},
        {"three backslashes then a quote", R"(prog a\\\"b)", {"prog", "a\\\"b"}},
        {"backslashes elsewhere stay", R"(C:\dir\prog.exe a\\b)", {"C:\\dir\\prog.exe", "a\\\\b"}},
        {"no shell syntax", "prog $HOME a;b *|c >d", {"prog", "$HOME", "a;b", "*|c", ">d"}},
        {"the exit-Windows line",
         ExitWindowsCommandLine,
         {"C:\\windows\\rundll.exe", "user.exe,exitwindows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitCommandLine(c.line), c.words);
    }
}

} // namespace
} // namespace nuvra
