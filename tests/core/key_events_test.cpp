#include "core/key_events.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nuvra {
namespace {

// A small keyboard: lower-case letters and digits on plain keys, upper case and ":" behind
// Shift, "€" behind Ctrl+Alt (as AltGr is typed), named keys after the characters. Modifier
// keys have the codes 1 to 3.
constexpr unsigned CtrlKey = 1, AltKey = 2, ShiftKey = 3;
constexpr unsigned NamedKeyBase = 0x200;
constexpr unsigned EuroKey = 'e' | 0x100;

KeyPlace placeOnTestKeyboard(const KeyStroke& stroke) {
    if (stroke.key != NamedKey::Character)
        return {NamedKeyBase + static_cast<unsigned>(stroke.key)};
    const char32_t c = stroke.character;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ')
        return {static_cast<unsigned>(c)};
    if (c >= 'A' && c <= 'Z')
        return {static_cast<unsigned>(c - 'A' + 'a'), false, false, true};
    if (c == ':')
        return {';', false, false, true};
    if (c == U'€')
        return {EuroKey, true, true, false};
    throw std::runtime_error("no key for " + keyStrokeText(stroke));
}

unsigned testModifierKey(Modifier modifier) {
    switch (modifier) {
    case Modifier::Ctrl:
        return CtrlKey;
    case Modifier::Alt:
        return AltKey;
    case Modifier::Shift:
        return ShiftKey;
    }
    return 0;
}

// "Shift+ a+ a- Shift-": each event as its key's name and + for down, - for up.
std::string eventsText(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& event : events) {
        if (!text.empty())
            text += ' ';
        if (event.key == CtrlKey)
            text += "Ctrl";
        else if (event.key == AltKey)
            text += "Alt";
        else if (event.key == ShiftKey)
            text += "Shift";
        else if (event.key == EuroKey)
            text += "E";
        else if (event.key >= NamedKeyBase)
            text += namedKeyName(static_cast<NamedKey>(event.key - NamedKeyBase));
        else
            text += static_cast<char>(event.key);
        text += event.down ? '+' : '-';
    }
    return text;
}

std::vector<KeyEvent> eventsFor(const std::string& keyText,
                                const std::function<unsigned(Modifier)>& modifierKey) {
    const ParsedKeyText parsed = parseKeyText(keyText);
    if (!parsed.ok())
        throw std::runtime_error(parsed.error);
    return keyEvents(parsed.strokes, placeOnTestKeyboard, modifierKey);
}

TEST(KeyEvents, EachStrokeIsItsKeyPressedAndReleasedInsideItsModifiers) {
    struct Case {
        const char* keys;
        const char* events;
    };
    const Case cases[] = {
        {"", ""},
        {"ab", "a+ a- b+ b-"},
        {"{Tab}~", "Tab+ Tab- Enter+ Enter-"},
        // What the shutdown sequence sends first.
        {"%{F}", "Alt+ f+ f- Alt-"},
        // The keyboard's Shift for a character is held like the stroke's own.
        {"A:", "Shift+ a+ a- Shift- Shift+ ;+ ;- Shift-"},
        {"+a", "Shift+ a+ a- Shift-"},
        {"+A", "Shift+ a+ a- Shift-"},
        {"€", "Ctrl+ Alt+ E+ E- Alt- Ctrl-"},
        // Modifiers go down as Ctrl, Alt, Shift whatever order the text gives, and up reversed.
        {"+%^{F4}", "Ctrl+ Alt+ Shift+ F4+ F4- Shift- Alt- Ctrl-"},
        {"^+{Tab}x", "Ctrl+ Shift+ Tab+ Tab- Shift- Ctrl- x+ x-"},
        // A repeat presses the key again inside the same modifiers.
        {"{Left 3}", "Left+ Left- Left+ Left- Left+ Left-"},
        {"+{a 2}", "Shift+ a+ a- a+ a- Shift-"},
        {"%(fx)", "Alt+ f+ f- Alt- Alt+ x+ x- Alt-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(eventsText(eventsFor(c.keys, testModifierKey)), c.events);
    }
}

TEST(KeyEvents, AStrokeNoKeyGivesFailsTheWholeText) {
    EXPECT_THROW(eventsFor("ab?", testModifierKey), std::runtime_error);
}

// A keyboard may lack a modifier that no stroke needs: it is looked up only when one does.
TEST(KeyEvents, ModifierKeysAreLookedUpOnlyWhenAStrokeNeedsThem) {
    std::vector<Modifier> asked;
    const auto recordingModifierKey = [&](Modifier modifier) {
        asked.push_back(modifier);
        return testModifierKey(modifier);
    };
    eventsFor("ab{Enter}", recordingModifierKey);
    EXPECT_EQ(asked, std::vector<Modifier>{});
    eventsFor("%f", recordingModifierKey);
    EXPECT_EQ(asked, std::vector<Modifier>{Modifier::Alt});
}

} // namespace
} // namespace nuvra
