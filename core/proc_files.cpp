/*
 * Parses the text of /proc/PID/stat and /proc/PID/status and picks a program's name. Each number's
 * digits and range are checked before any cast. fields splits on runs of the given blanks, and
 * readNumber refuses empty text, non-digits and values above its bound.
 */
#include "proc_files.h"

#include "outside_text.h"

#include <vector>

namespace nuvra {

namespace {

// The kernel keeps a command's name in 16 bytes with the NUL (TASK_COMM_LEN).
constexpr std::size_t LongestComm = 15;

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A decimal number of at most `largest`.
std::optional<unsigned long long> readNumber(std::string_view digits, unsigned long long largest) {
    if (!allDigits(digits))
        return std::nullopt;
    unsigned long long value = 0;
    for (const char digit : digits) {
        value = value * 10 + static_cast<unsigned>(digit - '0');
        // The check after each digit keeps value at most largest times ten plus nine, so it cannot
        // wrap for these bounds.
        if (value > largest)
            return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> fields(std::string_view text, std::string_view blanks) {
    std::vector<std::string_view> found;
    std::size_t pos = text.find_first_not_of(blanks);
    while (pos != std::string_view::npos) {
        const std::size_t end = text.find_first_of(blanks, pos);
        found.push_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        // From npos the search gives npos, which ends the loop after the last field.
        pos = text.find_first_not_of(blanks, end);
    }
    return found;
}

} // namespace

std::optional<ProcessStat> readProcessStat(std::string_view statText) {
    const std::size_t open = statText.find(" (");
    // The name runs from the first " (" to the last ')', so "12 (a) b) S ..." gives comm "a) b".
    const std::size_t close = statText.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return std::nullopt;
    const auto pid = readNumber(statText.substr(0, open), 0x7FFFFFFF);
    // After the name: state, ppid, pgrp, session, tty_nr, tpgid, flags, and more.
    const auto after = fields(statText.substr(close + 1), " \n");
    // after[0] must be the one-letter state and after[6] the flags; a pid of 0 is refused.
    if (!pid || *pid == 0 || after.size() < 7 || after[0].size() != 1)
        return std::nullopt;
    const auto flags = readNumber(after[6], 0xFFFFFFFF);
    if (!flags)
        return std::nullopt;
    ProcessStat stat;
    stat.pid = static_cast<int>(*pid);
    stat.comm = std::string(statText.substr(open + 2, close - open - 2));
    stat.state = after[0][0];
    stat.flags = static_cast<unsigned long>(*flags);
    return stat;
}

std::optional<unsigned> readRealUid(std::string_view statusText) {
    constexpr std::string_view Label = "Uid:";
    std::size_t line = 0;
    // Each pass moves to the start of the next line, so only a line beginning with "Uid:" matches.
    while (statusText.substr(line, Label.size()) != Label) {
        line = statusText.find('\n', line);
        if (line == std::string_view::npos)
            return std::nullopt;
        ++line;
    }
    const std::size_t start = line + Label.size();
    const std::size_t end = statusText.find('\n', start);
    const auto ids =
        fields(statusText.substr(start, end == std::string_view::npos ? end : end - start), " \t");
    // The real id comes first: "Uid:\t1000\t0\t0\t0" gives 1000 though the effective id is 0.
    if (ids.size() != 4)
        return std::nullopt;
    for (const std::string_view id : ids)
        if (!readNumber(id, 0xFFFFFFFF))
            return std::nullopt;
    return static_cast<unsigned>(*readNumber(ids[0], 0xFFFFFFFF));
}

std::string programName(std::string_view comm, std::string_view cmdline) {
    std::string_view name = comm;
    // Only a 15-byte name may be cut. Comm "gnome-terminal-" with cmdline
    // "/usr/libexec/gnome-terminal-server" gives "gnome-terminal-server", while a base name that
    // does not begin with comm leaves comm as it is.
    if (comm.size() == LongestComm) {
        const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
        const std::size_t slash = first.rfind('/');
        const std::string_view base =
            slash == std::string_view::npos ? first : first.substr(slash + 1);
        if (base.size() > comm.size() && base.substr(0, comm.size()) == comm)
            name = base;
    }
    return shownOutsideText(name);
}

} // namespace nuvra
