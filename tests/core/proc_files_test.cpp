/*
 * Checks the parsers for a process's files under /proc. readProcessStat reads the stat line,
 * readRealUid reads the status text, and programName rebuilds a name the kernel cut to 15 bytes.
 * Each parser takes the file's text as a string, so every case is simply bytes a file could hold.
 * Malformed text must give nullopt rather than a partial result.
 */
#include "core/proc_files.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using namespace std::string_literals;

TEST(ProcFiles, TheStatLineGivesTheNameStateAndFlagsWhateverTheNameHolds) {
    struct Case {
        const char* why;
        std::string text;
        std::optional<ProcessStat> stat;
    };
    // The fields after the state; the sixth of them, 4194304, is the flags value the cases expect.
    // "10 (sh) T 1 2 3 4 -1 0" shows that six fields are enough, and five are refused.
    const std::string tail = " 1 1234 1234 34816 1234 4194304 121 0 0 0 3 1 0 0 20 0 1 0 4182\n";
    // The name ends at the last ")" on the line, so blanks, parentheses and line breaks inside it
    // survive. In "5 (x) S 1 2 3 4 5 6) Z" the name is "x) S 1 2 3 4 5 6" and the state is Z.
    const Case cases[] = {
        {"a program", "1234 (sleep) S" + tail, ProcessStat{1234, "sleep", 'S', 4194304}},
        {"blanks and parentheses in the name", "77 (a) b (c)) R" + tail,
         ProcessStat{77, "a) b (c)", 'R', 4194304}},
        {"a name that looks like the rest of the line", "5 (x) S 1 2 3 4 5 6) Z" + tail,
         ProcessStat{5, "x) S 1 2 3 4 5 6", 'Z', 4194304}},
        {"a line break in the name", "8 (two\nlines) S" + tail,
         ProcessStat{8, "two\nlines", 'S', 4194304}},
        {"an empty name", "9 () S" + tail, ProcessStat{9, "", 'S', 4194304}},
        {"a kernel thread", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0",
         ProcessStat{2, "kthreadd", 'S', 2129984}},
        {"no line break at the end", "10 (sh) T 1 2 3 4 -1 0", ProcessStat{10, "sh", 'T', 0}},
        {"too few fields", "10 (sh) S 1 2 3 4 -1", std::nullopt},
        {"a state of two letters", "10 (sh) SS 1 2 3 4 -1 0", std::nullopt},
        {"flags not a number", "10 (sh) S 1 2 3 4 -1 -7", std::nullopt},
        {"no closing parenthesis", "10 (sh S 1 2 3 4 -1 0", std::nullopt},
        {"no name", "10 S 1 2 3 4 -1 0", std::nullopt},
        {"no pid", "(sh) S 1 2 3 4 -1 0", std::nullopt},
        {"pid 0", "0 (sh) S 1 2 3 4 -1 0", std::nullopt},
        {"a pid beyond 2^31-1", "2147483648 (sh) S 1 2 3 4 -1 0", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto stat = readProcessStat(c.text);
        ASSERT_EQ(stat.has_value(), c.stat.has_value());
        if (!stat)
            continue;
        EXPECT_EQ(stat->pid, c.stat->pid);
        EXPECT_EQ(stat->comm, c.stat->comm);
        EXPECT_EQ(stat->state, c.stat->state);
        EXPECT_EQ(stat->flags, c.stat->flags);
    }
}

// Flags 2129984 and 69238880 mark kernel threads, while 4194304 and 4227084 do not. The states Z
// and X both count as ended.
TEST(ProcFiles, KernelThreadsAndZombiesAreToldApart) {
    struct Case {
        const char* text;
        bool kernelThread;
        bool ended;
    };
    const Case cases[] = {
        {"2 (kthreadd) S 0 0 0 0 -1 2129984", true, false},
        {"31 (kworker/0:1-events) I 2 0 0 0 -1 69238880", true, false},
        {"1234 (sleep) S 1 1 1 0 -1 4194304", false, false},
        {"1234 (sleep) Z 1 1 1 0 -1 4227084", false, true},
        {"1234 (sleep) X 1 1 1 0 -1 4227084", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto stat = readProcessStat(c.text);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->kernelThread(), c.kernelThread);
        EXPECT_EQ(stat->ended(), c.ended);
    }
}

TEST(ProcFiles, TheRealUserIdIsTheFirstOnTheUidLine) {
    struct Case {
        const char* why;
        std::string text;
        std::optional<unsigned> uid;
    };
    // The Uid line holds the real, effective, saved and filesystem ids, and the first is taken, so
    // sudo gives 1000 rather than its effective 0. Only a line that begins with "Uid:" counts, so
    // a Name value holding that label is skipped. Fewer than four numbers, or a value beyond
    // 4294967295, gives nullopt.
    const Case cases[] = {
        {"an ordinary process",
         "Name:\tsleep\nUmask:\t0022\nState:\tS "
         "(sleeping)\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\n",
         1000u},
        {"sudo: started by the user, running as root", "Name:\tsudo\nUid:\t1000\t0\t0\t0\n", 1000u},
        {"root", "Uid:\t0\t0\t0\t0\n", 0u},
        {"the largest id", "Uid:\t4294967295\t0\t0\t0", 4294967295u},
        {"beyond 32 bits", "Uid:\t4294967296\t0\t0\t0\n", std::nullopt},
        {"a name that holds the label", "Name:\tUid:\t5\t5\t5\t5\nUid:\t7\t7\t7\t7\n", 7u},
        {"three numbers", "Uid:\t1000\t1000\t1000\n", std::nullopt},
        {"not numbers", "Uid:\tme\t1000\t1000\t1000\n", std::nullopt},
        {"the Gid line only", "Gid:\t1000\t1000\t1000\t1000\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(readRealUid(c.text), c.uid);
    }
}

TEST(ProcFiles, ANameCutAt15BytesIsMadeWholeFromTheFirstArgument) {
    struct Case {
        const char* why;
        std::string comm;
        std::string cmdline;
        std::string name;
    };
    // cmdline separates its arguments with NUL bytes, hence the ""s literals that keep them. The
    // first argument's file name replaces comm only when comm is 15 bytes long and a prefix of
    // that name. A shorter comm such as "bash" is kept even beside "bash-static".
    const Case cases[] = {
        {"short: the kernel's name", "sleep",
         "/usr/bin/sleep\0"
         "100\0"s,
         "sleep"},
        {"cut: the file's name", "gnome-text-edit", "/usr/bin/gnome-text-editor\0"s,
         "gnome-text-editor"},
        {"cut, started without a path", "thunderbird-bin", "thunderbird-bin-esr\0-P\0"s,
         "thunderbird-bin-esr"},
        {"cut, but the first argument names something else", "Isolated Web Co",
         "/usr/lib/firefox-esr/firefox-esr\0-contentproc\0"s, "Isolated Web Co"},
        {"cut, with no arguments (exited, or a kernel thread)", "kworker/u8:1-ev", "",
         "kworker/u8:1-ev"},
        {"not cut: the first argument is not read", "bash", "/usr/bin/bash-static\0"s, "bash"},
        {"a control character is shown as a blank", "tab\there", "", "tab here"},
        {"a UTF-8 character cut in two shows as a replacement", "Programma-è\xc3", "",
         "Programma-è\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(programName(c.comm, c.cmdline), c.name);
    }
}

} // namespace
} // namespace nuvra
