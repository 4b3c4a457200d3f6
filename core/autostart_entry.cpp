/*
 * Writes and reads the XDG autostart entry. A program name is escaped in two layers: first the
 * Exec line's own quoting and percent doubling, then the file's backslash escaping, and the result
 * is wrapped in a fixed entry ending in AutostartOption. Reading goes line by line: malformed text
 * starts nothing, and otherwise the last Hidden and X-GNOME-Autostart-enabled lines seen in a
 * [Desktop Entry] group decide.
 */
#include "autostart_entry.h"

#include "utf8.h"

namespace nuvra {

namespace {

// The characters that make an Exec argument need quotes.
constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
// Those escaped with a backslash inside the quotes.
constexpr std::string_view EscapedInQuotes = "\"`$\\";

// Only space and tab are trimmed; any other whitespace stays part of a key or value.
constexpr std::string_view Blanks = " \t";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool isUtf8Text(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t character = 0;
        const std::size_t length = decodeUtf8(text, pos, character);
        // A zero length from decodeUtf8 is taken as bytes it could not decode, and a decoded NUL
        // also fails the text.
        if (length == 0 || character == 0)
            return false;
        pos += length;
    }
    return true;
}

} // namespace

std::optional<std::string> desktopExecArgument(std::string_view program) {
    if (program.empty() || !isUtf8Text(program))
        return std::nullopt;
    // Any byte below 0x20, or DEL, refuses the whole name.
    for (const char c : program)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    const bool quoted = program.find_first_of(Reserved) != std::string_view::npos;
    std::string argument;
    if (quoted)
        argument += '"';
    for (const char c : program) {
        // The percent sign is doubled whether or not the argument is quoted, so "50%" becomes
        // "50%%".
        if (c == '%')
            argument += '%';
        if (quoted && EscapedInQuotes.find(c) != std::string_view::npos)
            argument += '\\';
        argument += c;
    }
    if (quoted)
        argument += '"';
    // The file's own escapes come first when it is read: "\\" stands for one backslash.
    std::string escaped;
    // This is the second layer, over the whole argument with its quotes. For example "a$b" became
    // "\"a\\$b\"" above and gains one more backslash here, so reading the file's escapes first
    // gives back the quoted form.
    for (const char c : argument) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::optional<std::string> autostartEntryText(std::string_view program) {
    const auto exec = desktopExecArgument(program);
    if (!exec)
        return std::nullopt;
    // Only the Exec value depends on the program: the escaped argument, a space, then
    // AutostartOption.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Nuvra\n"
           "Exec=" +
           *exec + " " + AutostartOption +
           "\n"
           "Icon=nuvra\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool autostartEntryStarts(std::string_view text) {
    if (!isUtf8Text(text))
        return false;
    bool inEntry = false;
    bool anyGroup = false;
    bool entryFound = false;
    bool hidden = false;
    // Both flags default to starting, so an entry with neither key starts.
    bool gnomeEnabled = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos empties the text after it, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A CRLF ending is accepted by dropping the carriage return before trimming.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A line opening with "[" but not closing with "]" rejects the whole text instead of
            // being skipped.
            if (line.back() != ']')
                return false;
            anyGroup = true;
            // Every group header resets inEntry, so keys under a later group stop counting, and
            // another [Desktop Entry] header turns it back on.
            inEntry = line == "[Desktop Entry]";
            entryFound = entryFound || inEntry;
            continue;
        }
        const std::size_t equals = line.find('=');
        // A key line before any group header also rejects the text.
        if (equals == std::string_view::npos || !anyGroup)
            return false;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty())
            return false;
        // Keys of other groups are checked only for shape.
        if (!inEntry)
            continue;
        // The last of a key's lines is the one that counts.
        const std::string_view value = trimmed(line.substr(equals + 1));
        // Only "true" or "1" hides the entry and only "false" or "0" disables it, so Hidden=yes
        // still starts.
        if (key == "Hidden")
            hidden = value == "true" || value == "1";
        else if (key == "X-GNOME-Autostart-enabled")
            gnomeEnabled = !(value == "false" || value == "0");
    }
    return entryFound && !hidden && gnomeEnabled;
}

} // namespace nuvra
