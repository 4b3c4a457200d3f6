#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvra {

// The keys of a key text that are not characters.
enum class NamedKey {
    Character, // not a named key: the stroke is a character
    Enter,
    Tab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// One key of a key text, with the modifiers held down around it. A character stroke names the
// character to produce, not a key: whoever types it decides whether the keyboard needs Shift
// for it, so "A" and ":" carry no Shift of their own here.
struct KeyStroke {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    NamedKey key = NamedKey::Character;
    char32_t character = 0; // meaningful when key is Character
    int repeat = 1;

    bool operator==(const KeyStroke&) const = default;
};

// A repeat count above this is taken for a typing mistake rather than a wish to send that many
// keys.
inline constexpr int MaxKeyRepeat = 1000;
// Groups nested deeper than this are taken for a typing mistake too.
inline constexpr int MaxKeyGroupDepth = 16;

struct ParsedKeyText {
    std::vector<KeyStroke> strokes;
    std::string error; // empty when the text was well formed

    bool ok() const { return error.empty(); }
};

// Reads the key-text notation: "%", "^" and "+" hold Alt, Ctrl and Shift for the key or the
// parenthesised group that follows; "~" is Enter; "{Name}" is a named key ("{Tab}", "{F4}",
// "{PgDn}", "{Space}", case-insensitive) or, with one character inside, that character ("{%}",
// "{{}", "{(}"), where a letter names its key and so stays unshifted ("%{F}" is Alt+F, not
// Alt+Shift+F); "{Name n}" repeats it n times; anything else is the character itself. A
// malformed text gives no strokes and an error naming what is wrong and where.
ParsedKeyText parseKeyText(std::string_view text);

// A key text read into the strokes it stands for; the text is kept for messages and logs.
struct KeySequence {
    std::string text;
    std::vector<KeyStroke> strokes;
};

// The stroke written back in the notation, for messages: "^+{Tab}", "{a 3}", "%f".
std::string keyStrokeText(const KeyStroke& stroke);

// "Enter", "PgDn", "F4": the name the notation uses for the key.
const char* namedKeyName(NamedKey key);

} // namespace nuvra
