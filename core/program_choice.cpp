/*
 * Reads what the user typed to choose a program, and finds the running programs a typed name
 * means. Digits alone are taken for a process number, anything else for a name that must be
 * typable; programsNamed prefers exact matches over loose ones.
 */
#include "program_choice.h"

#include "utf8.h"

#include <algorithm>

namespace nuvra {

namespace {

constexpr long long LargestPid = 0x7FFFFFFF;

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<int> readPid(std::string_view digits) {
    long long pid = 0;
    for (const char digit : digits) {
        // Checked at every digit, so the long long cannot overflow however many digits come; "007"
        // gives 7, and "0" is refused.
        pid = pid * 10 + (digit - '0');
        if (pid > LargestPid)
            return std::nullopt;
    }
    if (pid == 0)
        return std::nullopt;
    return static_cast<int>(pid);
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isTypableName(std::string_view name) {
    // The byte limit is checked before any decoding, and a '/' anywhere refuses the name.
    if (name.empty() || name.size() > LongestProgramName || name.find('/') != name.npos)
        return false;
    for (std::size_t pos = 0; pos < name.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, pos, c);
        // Invalid UTF-8 refuses the name rather than being replaced.
        if (length == 0 || isControl(c))
            return false;
        pos += length;
    }
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool looselyNamed(std::string_view typed, std::string_view name) {
    if (equalIgnoringAsciiCase(typed, name))
        return true;
    constexpr std::string_view Exe = ".exe";
    // Both the ending and the rest ignore ASCII case, so "NOTEPAD" matches "notepad.EXE".
    return name.size() > Exe.size() &&
           equalIgnoringAsciiCase(name.substr(name.size() - Exe.size()), Exe) &&
           equalIgnoringAsciiCase(typed, name.substr(0, name.size() - Exe.size()));
}

} // namespace

std::optional<ProgramChoice> readProgramChoice(std::string_view text) {
    if (allDigits(text)) {
        const auto pid = readPid(text);
        if (!pid)
            return std::nullopt;
        return ProgramChoice{*pid, {}};
    }
    if (!isTypableName(text))
        return std::nullopt;
    return ProgramChoice{0, std::string(text)};
}

std::vector<RunningProgram> programsNamed(const std::vector<RunningProgram>& programs,
                                          std::string_view name) {
    std::vector<RunningProgram> exact;
    std::vector<RunningProgram> loose;
    for (const RunningProgram& program : programs) {
        if (program.name == name)
            exact.push_back(program);
        else if (looselyNamed(name, program.name))
            loose.push_back(program);
    }
    // Loose matches count only without an exact one: with "notepad" and "Notepad.exe" both
    // running, typing "notepad" chooses only the first.
    return exact.empty() ? loose : exact;
}

} // namespace nuvra
