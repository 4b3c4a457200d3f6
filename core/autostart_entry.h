#pragma once

// The desktop entry that has the user's session start the program at login (the XDG autostart
// specification): written here, and read back here to tell whether the session will start it.

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// Its name in $XDG_CONFIG_HOME/autostart: a file of this name there is the program's own.
inline constexpr const char* AutostartEntryName = "nuvra.desktop";
// The option the session's start carries, so that the program knows it was started at login.
inline constexpr const char* AutostartOption = "--autostart";

// `program` as one argument of an Exec line, as the Desktop Entry specification writes it: in
// double quotes with `"`, `` ` ``, `$` and `\` escaped when it holds a reserved character, a
// percent sign doubled, and each backslash doubled again for the file's own escapes. Nothing
// when it is empty, not UTF-8 text or holds a control character, which no Exec line can carry.
std::optional<std::string> desktopExecArgument(std::string_view program);

// The whole entry that starts `program` (its name on the session's PATH, or its full path) with
// AutostartOption; nothing when `program` cannot be written in an Exec line.
std::optional<std::string> autostartEntryText(std::string_view program);

// Whether the session starts what an entry in the autostart folder says, read as GLib reads a
// desktop entry: a [Desktop Entry] group that neither hides it (Hidden=true, as desktops' settings
// switch an entry off) nor switches it off for GNOME (X-GNOME-Autostart-enabled=false). A text
// the session cannot read whole (not UTF-8, a NUL byte, a line that is neither a group, a key=value
// pair, a comment nor blank, a key before every group) starts nothing.
bool autostartEntryStarts(std::string_view text);

} // namespace nuvra
