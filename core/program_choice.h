#pragma once

// The program whose end the switch-off waits for: as the user names it (its process number or
// its name), and as the platform lists the user's running programs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra {

// Exactly one of the two is set.
struct ProgramChoice {
    int pid = 0;      // chosen by its process number, or 0
    std::string name; // chosen by its name, or empty

    friend bool operator==(const ProgramChoice&, const ProgramChoice&) = default;
};

// The longest name that can be typed, in bytes.
inline constexpr std::size_t LongestProgramName = 64;

// Digits alone choose the process of that number, 1 to 2^31-1; any other text chooses the
// program of that name, which is at most LongestProgramName bytes of UTF-8 without '/' (a path
// names no running program) or control characters. Nothing for a text that is neither.
std::optional<ProgramChoice> readProgramChoice(std::string_view text);

// One of the user's running programs, as a platform lists them.
struct RunningProgram {
    int pid = 0;
    // Both as they can be shown (core/outside_text.h): valid UTF-8, no control characters.
    std::string name;
    std::string windowTitle; // of its main window, where the platform knows it cheaply; or empty

    friend bool operator==(const RunningProgram&, const RunningProgram&) = default;
};

// The programs among `programs` that the typed `name` chooses: those named exactly so; or, when
// none is, those whose name differs only in the case of its ASCII letters or by an ".exe" ending,
// as Windows names its programs ("notepad" chooses "Notepad.exe").
std::vector<RunningProgram> programsNamed(const std::vector<RunningProgram>& programs,
                                          std::string_view name);

} // namespace nuvra
