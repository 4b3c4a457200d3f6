/*
 * Checks how a typed program choice is read and matched. readProgramChoice takes all-digit text as
 * a process number and any other text as a name, refusing text no program could be called.
 * programsNamed picks running programs by that name: exact matches first, and only without one,
 * names equal ignoring case, with or without a ".exe" ending.
 */
#include "core/program_choice.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(ProgramChoice, DigitsChooseAProcessAndOtherTextAName) {
    struct Case {
        const char* why;
        std::string text;
        std::optional<ProgramChoice> choice;
    };
    // A name of LongestProgramName bytes is accepted; one byte more is refused.
    const std::string longest(LongestProgramName, 'x');
    // A name is carried with pid 0, and "0" alone is refused because no process has that number.
    // Leading zeros still count as digits: "0042" gives 42. Twenty-three digits are refused
    // without overflowing.
    const Case cases[] = {
        {"a process number", "4321", ProgramChoice{4321, ""}},
        {"the first", "1", ProgramChoice{1, ""}},
        {"the largest a pid can be", "2147483647", ProgramChoice{2147483647, ""}},
        {"leading zeros, as --in takes them", "0042", ProgramChoice{42, ""}},
        {"no process is 0", "0", std::nullopt},
        {"beyond 2^31-1", "2147483648", std::nullopt},
        {"far beyond, without overflowing", "99999999999999999999999", std::nullopt},
        {"a name", "firefox", ProgramChoice{0, "firefox"}},
        {"a Windows name", "Notepad.exe", ProgramChoice{0, "Notepad.exe"}},
        {"digits and letters are a name", "7zip", ProgramChoice{0, "7zip"}},
        {"a signed number is a name", "-5", ProgramChoice{0, "-5"}},
        {"blanks inside", "Web Content", ProgramChoice{0, "Web Content"}},
        {"UTF-8", "caffè", ProgramChoice{0, "caffè"}},
        {"64 bytes", longest, ProgramChoice{0, longest}},
        {"65 bytes", longest + "x", std::nullopt},
        {"empty", "", std::nullopt},
        {"a path", "/usr/bin/firefox", std::nullopt},
        {"a slash anywhere", "a/b", std::nullopt},
        {"a line break", "fire\nfox", std::nullopt},
        {"a tab", "fire\tfox", std::nullopt},
        {"DEL",
         "fire\x7f"
         "fox",
         std::nullopt},
        {"a C1 control (U+0085)",
         "fire\xc2\x85"
         "fox",
         std::nullopt},
        {"invalid UTF-8", "caff\xe8", std::nullopt},
        {"a NUL", std::string("fire\0fox", 8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(readProgramChoice(c.text), c.choice);
    }
}

TEST(ProgramChoice, ANameChoosesTheExactlyNamedOrElseThoseNamedSoLoosely) {
    // Pids 13 and 14 share a name, and both come back, in the list's order.
    const std::vector<RunningProgram> running = {
        {10, "firefox", "Mozilla Firefox"},
        {11, "Firefox", ""},
        {12, "NOTEPAD.EXE", ""},
        {13, "notepad.exe", ""},
        {14, "notepad.exe", ""},
        {15, "cmd.exe", ""},
        {16, "backup", ""},
        {17, ".exe", ""},
    };
    struct Case {
        const char* typed;
        std::vector<int> chosen;
    };
    // ".exe" comes off the running name only when something is left before it. So the program
    // named ".exe" never matches the empty text, and "cmd.exe.exe" matches nothing.
    const Case cases[] = {
        {"firefox", {10}},         // the exact one only, not its capitalised twin
        {"FIREFOX", {10, 11}},     // no exact one: both, ignoring case
        {"notepad.exe", {13, 14}}, // exact
        {"Notepad.exe", {12, 13, 14}},
        {"notepad", {12, 13, 14}}, // without the ".exe" ending
        {"CMD", {15}},
        {"cmd.exe.exe", {}},
        {"backup.exe", {}}, // the ending is taken off the running name, not the typed one
        {"backu", {}},      // no prefixes
        {"", {}},           // ".exe" alone is no name followed by an ending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<int> chosen;
        for (const RunningProgram& program : programsNamed(running, c.typed))
            chosen.push_back(program.pid);
        EXPECT_EQ(chosen, c.chosen);
    }
}

} // namespace
} // namespace nuvra
