#include "key_text.h"

#include "utf8.h"

#include <cstddef>
#include <cstdint>

namespace nuvra {

namespace {

struct KeyName {
    std::string_view name;
    NamedKey key;
};

// The first name listed for a key is the one messages use.
constexpr KeyName KeyNames[] = {
    {"Enter", NamedKey::Enter},    {"Tab", NamedKey::Tab},       {"Esc", NamedKey::Escape},
    {"Escape", NamedKey::Escape},  {"BS", NamedKey::Backspace},  {"Backspace", NamedKey::Backspace},
    {"BkSp", NamedKey::Backspace}, {"Del", NamedKey::Delete},    {"Delete", NamedKey::Delete},
    {"Ins", NamedKey::Insert},     {"Insert", NamedKey::Insert}, {"Home", NamedKey::Home},
    {"End", NamedKey::End},        {"PgUp", NamedKey::PageUp},   {"PgDn", NamedKey::PageDown},
    {"Up", NamedKey::Up},          {"Down", NamedKey::Down},     {"Left", NamedKey::Left},
    {"Right", NamedKey::Right},    {"F1", NamedKey::F1},         {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},          {"F4", NamedKey::F4},         {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},          {"F7", NamedKey::F7},         {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},          {"F10", NamedKey::F10},       {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
};

constexpr std::string_view SpaceName = "Space";
constexpr std::string_view SpecialCharacters = "%^+~{}()";

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

std::string codePointText(char32_t c) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text = "U+";
    const int width = c > 0xFFFF ? 6 : 4;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        text += Digits[(c >> shift) & 0xF];
    return text;
}

class KeyTextParser {
public:
    explicit KeyTextParser(std::string_view text) : m_text(text) {}

    ParsedKeyText parse() {
        ParsedKeyText result;
        if (!parseItems(result.strokes, NoGroup)) {
            result.strokes.clear();
            result.error = m_error;
        }
        return result;
    }

private:
    static constexpr std::size_t NoGroup = std::string_view::npos;

    struct Modifiers {
        bool alt = false;
        bool ctrl = false;
        bool shift = false;
    };

    // Reads items up to the end of the text or, inside a group, up to its closing parenthesis.
    bool parseItems(std::vector<KeyStroke>& out, std::size_t groupOpen) {
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == ')') {
                if (groupOpen == NoGroup)
                    return fail(m_pos, "\")\" closes no group (write {)} for the character)");
                ++m_pos;
                return true;
            }
            if (!parseItem(out))
                return false;
        }
        if (groupOpen != NoGroup)
            return fail(groupOpen, "the group opened by \"(\" is not closed");
        return true;
    }

    // Reads the modifiers and the key or group they hold down.
    bool parseItem(std::vector<KeyStroke>& out) {
        Modifiers modifiers;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            bool* flag = c == '%'   ? &modifiers.alt
                         : c == '^' ? &modifiers.ctrl
                         : c == '+' ? &modifiers.shift
                                    : nullptr;
            if (!flag)
                break;
            if (*flag)
                return fail(m_pos, quoted(c) + " is given twice for the same key (write {" +
                                       std::string(1, c) + "} for the character)");
            *flag = true;
            ++m_pos;
        }
        if (m_pos == m_text.size() || m_text[m_pos] == ')') {
            const std::size_t last = m_pos - 1;
            return fail(last, quoted(m_text[last]) + " has no key after it (write {" +
                                  std::string(1, m_text[last]) + "} for the character)");
        }

        const std::size_t first = out.size();
        const char c = m_text[m_pos];
        if (c == '(') {
            // Each level is a call deeper: without a bound, a long run of "(" would exhaust the
            // stack instead of being refused.
            if (m_depth == MaxKeyGroupDepth)
                return fail(m_pos, "groups are nested more than " +
                                       std::to_string(MaxKeyGroupDepth) + " deep");
            const std::size_t open = m_pos++;
            ++m_depth;
            const bool closed = parseItems(out, open);
            --m_depth;
            if (!closed)
                return false;
            if (out.size() == first)
                return fail(open, "the group \"()\" is empty");
        } else if (c == '{') {
            KeyStroke stroke;
            if (!parseBraces(stroke))
                return false;
            out.push_back(stroke);
        } else if (c == '}') {
            return fail(m_pos, "\"}\" closes no brace (write {}} for the character)");
        } else if (c == '~') {
            KeyStroke stroke;
            stroke.key = NamedKey::Enter;
            out.push_back(stroke);
            ++m_pos;
        } else {
            KeyStroke stroke;
            const std::size_t length = readCharacter(m_pos, stroke.character);
            if (length == 0)
                return false;
            out.push_back(stroke);
            m_pos += length;
        }

        for (std::size_t i = first; i < out.size(); ++i) {
            out[i].alt = out[i].alt || modifiers.alt;
            out[i].ctrl = out[i].ctrl || modifiers.ctrl;
            out[i].shift = out[i].shift || modifiers.shift;
        }
        return true;
    }

    // Reads "{name}" or "{name count}" at the current position.
    bool parseBraces(KeyStroke& stroke) {
        const std::size_t open = m_pos;
        const std::size_t nameStart = open + 1;
        if (nameStart == m_text.size())
            return fail(open, "\"{\" is not closed");
        // The first character inside always belongs to the name, so that "{}}" and "{{}" name the
        // braces themselves; "{}" followed by anything else is a pair of empty braces.
        if (m_text[nameStart] == '}' &&
            (nameStart + 1 == m_text.size() ||
             (m_text[nameStart + 1] != '}' && m_text[nameStart + 1] != ' ')))
            return fail(open, "the braces \"{}\" are empty");
        char32_t firstCharacter = 0;
        const std::size_t firstLength = readCharacter(nameStart, firstCharacter);
        if (firstLength == 0)
            return false;
        const std::size_t close = m_text.find('}', nameStart + firstLength);
        if (close == std::string_view::npos)
            return fail(open, "\"{\" is not closed");

        const std::string_view inside = m_text.substr(nameStart, close - nameStart);
        std::string_view name = inside;
        const std::size_t space = inside.rfind(' ');
        if (space != std::string_view::npos && space >= firstLength) {
            name = inside.substr(0, space);
            if (!parseRepeat(inside.substr(space + 1), nameStart + space + 1, stroke.repeat))
                return false;
        }

        if (name.size() == firstLength) {
            // One character: a letter names its key, anything else is that character.
            stroke.character =
                firstCharacter < 0x80
                    ? static_cast<char32_t>(asciiLower(static_cast<char>(firstCharacter)))
                    : firstCharacter;
        } else if (sameNameIgnoringCase(name, SpaceName)) {
            stroke.character = U' ';
        } else {
            bool known = false;
            for (const auto& entry : KeyNames) {
                if (sameNameIgnoringCase(name, entry.name)) {
                    stroke.key = entry.key;
                    known = true;
                    break;
                }
            }
            if (!known)
                return fail(open, "unknown key name \"" + std::string(name) + "\"");
        }
        m_pos = close + 1;
        return true;
    }

    bool parseRepeat(std::string_view digits, std::size_t at, int& repeat) {
        if (digits.empty())
            return fail(at, "a repeat count is missing after the space");
        long value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return fail(at, "the repeat count \"" + std::string(digits) +
                                    "\" is not a whole number");
            if (value <= MaxKeyRepeat)
                value = value * 10 + (c - '0');
        }
        if (value < 1 || value > MaxKeyRepeat)
            return fail(at, "the repeat count " + std::string(digits) + " is not between 1 and " +
                                std::to_string(MaxKeyRepeat));
        repeat = static_cast<int>(value);
        return true;
    }

    // Decodes the character at `pos`; gives its length, or 0 after recording an error.
    std::size_t readCharacter(std::size_t pos, char32_t& character) {
        const std::size_t length = decodeUtf8(m_text, pos, character);
        if (length == 0) {
            fail(pos, "the text is not valid UTF-8");
            return 0;
        }
        if (isControlCharacter(character)) {
            fail(pos, "the control character " + codePointText(character) +
                          " is not a key (write keys by name, like {Enter} or {Tab})");
            return 0;
        }
        return length;
    }

    static std::string quoted(char c) { return std::string("\"") + c + "\""; }

    int column(std::size_t offset) const {
        int count = 1;
        for (std::size_t i = 0; i < offset && i < m_text.size(); ++i) {
            if (!isUtf8ContinuationByte(static_cast<unsigned char>(m_text[i])))
                ++count;
        }
        return count;
    }

    bool fail(std::size_t at, const std::string& what) {
        m_error = "key text \"" + std::string(m_text) + "\": " + what + " at column " +
                  std::to_string(column(at));
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0; // groups open around m_pos
    std::string m_error;
};

} // namespace

ParsedKeyText parseKeyText(std::string_view text) {
    return KeyTextParser(text).parse();
}

const char* namedKeyName(NamedKey key) {
    for (const auto& entry : KeyNames) {
        if (entry.key == key)
            return entry.name.data();
    }
    return "";
}

std::string keyStrokeText(const KeyStroke& stroke) {
    std::string text;
    if (stroke.ctrl)
        text += '^';
    if (stroke.alt)
        text += '%';
    if (stroke.shift)
        text += '+';

    std::string key;
    bool braces = stroke.repeat != 1;
    if (stroke.key != NamedKey::Character) {
        key = namedKeyName(stroke.key);
        braces = true;
    } else if (stroke.character == U' ') {
        key = SpaceName;
        braces = true;
    } else {
        if (stroke.character < 0x80 &&
            SpecialCharacters.find(static_cast<char>(stroke.character)) != std::string_view::npos)
            braces = true;
        if (isControlCharacter(stroke.character))
            key = codePointText(stroke.character);
        else
            appendUtf8(key, stroke.character);
    }

    if (!braces)
        return text + key;
    text += '{';
    text += key;
    if (stroke.repeat != 1)
        text += ' ' + std::to_string(stroke.repeat);
    text += '}';
    return text;
}

} // namespace nuvra
