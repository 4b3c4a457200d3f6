#include "x_keysyms.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>

#include <utility>

namespace nuvra {

namespace {

unsigned long namedKeySymbol(NamedKey key) {
    static constexpr std::pair<NamedKey, unsigned long> Symbols[] = {
        {NamedKey::Enter, XK_Return},   {NamedKey::Tab, XK_Tab},
        {NamedKey::Escape, XK_Escape},  {NamedKey::Backspace, XK_BackSpace},
        {NamedKey::Delete, XK_Delete},  {NamedKey::Insert, XK_Insert},
        {NamedKey::Home, XK_Home},      {NamedKey::End, XK_End},
        {NamedKey::PageUp, XK_Page_Up}, {NamedKey::PageDown, XK_Page_Down},
        {NamedKey::Up, XK_Up},          {NamedKey::Down, XK_Down},
        {NamedKey::Left, XK_Left},      {NamedKey::Right, XK_Right},
    };
    // The function keys come one after another in both.
    if (key >= NamedKey::F1)
        return XK_F1 + (static_cast<int>(key) - static_cast<int>(NamedKey::F1));
    for (const auto& [named, symbol] : Symbols) {
        if (named == key)
            return symbol;
    }
    return NoSymbol;
}

// Latin-1 characters have keysyms equal to their code points; everything else has the Unicode
// keysym range.
unsigned long characterSymbol(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return c;
    return 0x01000000 | c;
}

unsigned modifierKeysym(Modifier modifier) {
    switch (modifier) {
    case Modifier::Ctrl:
        return XK_Control_L;
    case Modifier::Alt:
        return XK_Alt_L;
    case Modifier::Shift:
        break;
    }
    return XK_Shift_L;
}

} // namespace

unsigned long strokeKeysym(const KeyStroke& stroke) {
    return stroke.key == NamedKey::Character ? characterSymbol(stroke.character)
                                             : namedKeySymbol(stroke.key);
}

std::vector<KeyEvent> keysymEvents(const std::vector<KeyStroke>& strokes) {
    return keyEvents(
        strokes, [](const KeyStroke& stroke) { return KeyPlace{unsigned(strokeKeysym(stroke))}; },
        modifierKeysym);
}

std::string keysymEventsText(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& event : events) {
        if (!text.empty())
            text += ' ';
        text += event.down ? '+' : '-';
        if (const char* name = XKeysymToString(event.key)) {
            text += name;
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "0x%x", event.key);
            text += code;
        }
    }
    return text;
}

} // namespace nuvra
