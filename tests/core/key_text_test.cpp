/*
 * Checks the key-text notation in both directions: parseKeyText turns text such as "%{F}" into
 * KeyStroke values, and keyStrokeText writes a stroke back as text. Small builders set one field
 * and then wrap the stroke in modifier flags, so each expected value reads like the notation it
 * stands for. A refused text must give no strokes and an error that first quotes the whole text,
 * then says what is wrong and at which column. The round-trip test also parses each written form,
 * to check that it gives back the same single stroke.
 */
#include "core/key_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace nuvra {

// Failure messages show strokes in the notation rather than as raw bytes.
void PrintTo(const KeyStroke& stroke, std::ostream* out) {
    *out << keyStrokeText(stroke);
}

namespace {

// Only key and repeat are set; every other field keeps KeyStroke's default. For EXPECT_EQ to pass,
// those defaults must equal what the parser leaves on a stroke with no modifier.
KeyStroke key(NamedKey named, int repeat = 1) {
    KeyStroke stroke;
    stroke.key = named;
    stroke.repeat = repeat;
    return stroke;
}

// Sets only the character and the repeat. chr('a') must compare equal to the parsed "a", so the
// default key has to be the one the parser gives plain characters.
KeyStroke chr(char32_t c, int repeat = 1) {
    KeyStroke stroke;
    stroke.character = c;
    stroke.repeat = repeat;
    return stroke;
}

// Each modifier builder takes its stroke by value, sets one flag and returns the copy, so the
// builders nest: ctrl(shift(key(NamedKey::Tab))) stands for "^+{Tab}".
KeyStroke alt(KeyStroke s) {
    s.alt = true;
    return s;
}
KeyStroke ctrl(KeyStroke s) {
    s.ctrl = true;
    return s;
}
KeyStroke shift(KeyStroke s) {
    s.shift = true;
    return s;
}

TEST(KeyText, WellFormedTextsGiveTheirStrokes) {
    struct Case {
        const char* text;
        std::vector<KeyStroke> strokes;
    };
    const Case cases[] = {
        {"", {}},
        // What the shutdown sequence sends.
        {"%{F}", {alt(chr('f'))}},
        {"{Up}", {key(NamedKey::Up)}},
        {"{Enter}", {key(NamedKey::Enter)}},
        {"{Tab}", {key(NamedKey::Tab)}},
        // Plain characters name the character; whoever types them adds Shift where needed.
        {"aZ9:", {chr('a'), chr('Z'), chr('9'), chr(':')}},
        {"a b", {chr('a'), chr(' '), chr('b')}},
        {"é€", {chr(U'é'), chr(U'€')}},
        {"~", {key(NamedKey::Enter)}},
        // Modifiers hold for the next key only, and combine.
        {"^+{Tab}x", {ctrl(shift(key(NamedKey::Tab))), chr('x')}},
        {"+a", {shift(chr('a'))}},
        {"%^+{F4}", {alt(ctrl(shift(key(NamedKey::F4))))}},
        {"%(fx)y", {alt(chr('f')), alt(chr('x')), chr('y')}},
        {"^(a+b)", {ctrl(chr('a')), ctrl(shift(chr('b')))}},
        {"(ab)", {chr('a'), chr('b')}},
        // Names are case-insensitive and have their short forms.
        {"{ENTER}{enter}", {key(NamedKey::Enter), key(NamedKey::Enter)}},
        {"{Esc}{Escape}", {key(NamedKey::Escape), key(NamedKey::Escape)}},
        {"{BS}{Backspace}{bksp}",
         {key(NamedKey::Backspace), key(NamedKey::Backspace), key(NamedKey::Backspace)}},
        {"{Del}{Delete}{Ins}{Insert}",
         {key(NamedKey::Delete), key(NamedKey::Delete), key(NamedKey::Insert),
          key(NamedKey::Insert)}},
        {"{Home}{End}{PgUp}{PgDn}",
         {key(NamedKey::Home), key(NamedKey::End), key(NamedKey::PageUp), key(NamedKey::PageDown)}},
        {"{Down}{Left}{Right}", {key(NamedKey::Down), key(NamedKey::Left), key(NamedKey::Right)}},
        {"{F1}{f12}", {key(NamedKey::F1), key(NamedKey::F12)}},
        {"{Space}{ }", {chr(' '), chr(' ')}},
        // One character in braces: a letter is its key, anything else the literal character.
        {"{F}{f}", {chr('f'), chr('f')}},
        {"{%}{^}{+}{~}{(}{)}", {chr('%'), chr('^'), chr('+'), chr('~'), chr('('), chr(')')}},
        {"{{}{}}", {chr('{'), chr('}')}},
        {"{é}", {chr(U'é')}},
        // Repeats.
        {"{Tab 3}", {key(NamedKey::Tab, 3)}},
        {"{x 2}", {chr('x', 2)}},
        {"{} 2}", {chr('}', 2)}},
        {"{  4}", {chr(' ', 4)}},
        {"+{Down 1000}", {shift(key(NamedKey::Down, 1000))}},
    };
    // Inside the loop, ASSERT_TRUE returns from the whole test at the first refused text, so the
    // cases after it are not checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedKeyText parsed = parseKeyText(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.strokes, c.strokes);
    }
}

TEST(KeyText, MalformedTextsAreRefusedWithWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message; // the part of the error that says what is wrong and where
    };
    // Columns count characters from 1 and point at the mark at fault. In "é\t" the tab is column 2
    // although é takes two bytes. A name runs to the first "}", so "{Tab{Up}" reports "Tab{Up" as
    // the unknown name. Repeat faults point at the count, column 6 in "{Tab x}". A count of twenty
    // digits is reported as out of range rather than as not a whole number.
    const Case cases[] = {
        {"{Tab", "\"{\" is not closed at column 1"},
        {"a{", "\"{\" is not closed at column 2"},
        {"{Tab}{Up", "\"{\" is not closed at column 6"},
        {"{Foo}", "unknown key name \"Foo\" at column 1"},
        {"%{Enterr}", "unknown key name \"Enterr\" at column 2"},
        {"{Tab{Up}", "unknown key name \"Tab{Up\" at column 1"},
        {"{F13}", "unknown key name \"F13\" at column 1"},
        {"{}", "the braces \"{}\" are empty at column 1"},
        {"a{}b", "the braces \"{}\" are empty at column 2"},
        {"%", "\"%\" has no key after it (write {%} for the character) at column 1"},
        {"a^", "\"^\" has no key after it (write {^} for the character) at column 2"},
        {"{Tab}%+", "\"+\" has no key after it (write {+} for the character) at column 7"},
        {"%(a^)", "\"^\" has no key after it (write {^} for the character) at column 4"},
        {"++a", "\"+\" is given twice for the same key (write {+} for the character) at column 2"},
        {"{Tab x}", "the repeat count \"x\" is not a whole number at column 6"},
        {"{Tab -1}", "the repeat count \"-1\" is not a whole number at column 6"},
        {"{Tab 0}", "the repeat count 0 is not between 1 and 1000 at column 6"},
        {"{Tab 1001}", "the repeat count 1001 is not between 1 and 1000 at column 6"},
        {"{Tab 99999999999999999999}",
         "the repeat count 99999999999999999999 is not between 1 and 1000 at column 6"},
        {"{Tab }", "a repeat count is missing after the space at column 6"},
        {"a}", "\"}\" closes no brace (write {}} for the character) at column 2"},
        {"a)", "\")\" closes no group (write {)} for the character) at column 2"},
        {"%(ab", "the group opened by \"(\" is not closed at column 2"},
        {"%()", "the group \"()\" is empty at column 2"},
        {"a\nb", "the control character U+000A is not a key"},
        {"é\t", "the control character U+0009 is not a key (write keys by name, like {Enter} or "
                "{Tab}) at column 2"},
        {"a\xff", "the text is not valid UTF-8 at column 2"},
        {"\xc3", "the text is not valid UTF-8 at column 1"},
        {"\xc0\xaf", "the text is not valid UTF-8 at column 1"},
        // 17 levels: the innermost "(" is refused before the parser goes any deeper.
        {"(((((((((((((((((a)))))))))))))))))", "groups are nested more than 16 deep at column 17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedKeyText parsed = parseKeyText(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.strokes.empty());
        // rfind with start position 0 can only find the prefix at the very beginning, so comparing
        // the result with 0 is a starts-with check.
        EXPECT_EQ(parsed.error.rfind("key text \"" + std::string(c.text) + "\": ", 0), 0u)
            << parsed.error;
        // The error only has to contain the expected part, so it may say more around it.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
}

TEST(KeyText, StrokesAreWrittenBackInTheNotation) {
    struct Case {
        KeyStroke stroke;
        const char* text;
    };
    const Case cases[] = {
        {ctrl(shift(key(NamedKey::Tab))), "^+{Tab}"},
        {alt(chr('f')), "%f"},
        {chr('a', 3), "{a 3}"},
        {key(NamedKey::PageDown, 2), "{PgDn 2}"},
        {chr('%'), "{%}"},
        {chr(' '), "{Space}"},
        {chr(U'é'), "é"},
    };
    // Each written form must parse back to exactly one equal stroke. That is why the writer
    // escapes a literal "%" as "{%}" and writes a blank as "{Space}", while é is written as
    // itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keyStrokeText(c.stroke), c.text);
        const ParsedKeyText parsed = parseKeyText(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.strokes, std::vector<KeyStroke>{c.stroke});
    }
}

} // namespace
} // namespace nuvra
