#include "keyboard_layout.h"

#include "platform/services/platform_error.h"

#include <utility>

namespace nuvra::win32 {

namespace {

WORD namedKeyCode(NamedKey key) {
    static constexpr std::pair<NamedKey, WORD> Codes[] = {
        {NamedKey::Enter, VK_RETURN},  {NamedKey::Tab, VK_TAB},
        {NamedKey::Escape, VK_ESCAPE}, {NamedKey::Backspace, VK_BACK},
        {NamedKey::Delete, VK_DELETE}, {NamedKey::Insert, VK_INSERT},
        {NamedKey::Home, VK_HOME},     {NamedKey::End, VK_END},
        {NamedKey::PageUp, VK_PRIOR},  {NamedKey::PageDown, VK_NEXT},
        {NamedKey::Up, VK_UP},         {NamedKey::Down, VK_DOWN},
        {NamedKey::Left, VK_LEFT},     {NamedKey::Right, VK_RIGHT},
    };
    // The function keys come one after another in both.
    if (key >= NamedKey::F1)
        return static_cast<WORD>(VK_F1 + (static_cast<int>(key) - static_cast<int>(NamedKey::F1)));
    for (const auto& [named, code] : Codes) {
        if (named == key)
            return code;
    }
    return 0;
}

// VkKeyScanEx's shift state: which modifiers the layout needs for a character.
constexpr BYTE LayoutShift = 1;
constexpr BYTE LayoutCtrl = 2;
constexpr BYTE LayoutAlt = 4;

} // namespace

HKL layoutOfActiveWindow() {
    HWND active = GetForegroundWindow();
    return GetKeyboardLayout(active ? GetWindowThreadProcessId(active, nullptr) : 0);
}

KeyPlace placeOnLayout(const KeyStroke& stroke, HKL layout) {
    if (stroke.key != NamedKey::Character)
        return {namedKeyCode(stroke.key)};
    const SHORT found = stroke.character <= 0xFFFF
                            ? VkKeyScanExW(static_cast<WCHAR>(stroke.character), layout)
                            : SHORT(-1);
    const BYTE state = HIBYTE(found);
    // The higher bits stand for keyboard states SendInput cannot set, such as Kana.
    if (found == -1 || (state & ~(LayoutShift | LayoutCtrl | LayoutAlt)) != 0)
        throw PlatformError("cannot type " + keyStrokeText(stroke) +
                            ": no key of the current keyboard layout produces it");
    return {LOBYTE(found), (state & LayoutCtrl) != 0, (state & LayoutAlt) != 0,
            (state & LayoutShift) != 0};
}

} // namespace nuvra::win32
