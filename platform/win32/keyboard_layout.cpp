#include "keyboard_layout.h"

#include "platform/platform_error.h"

namespace nuvra::win32 {

namespace {

WORD namedKeyCode(NamedKey key) {
    switch (key) {
    case NamedKey::Enter:
        return VK_RETURN;
    case NamedKey::Tab:
        return VK_TAB;
    case NamedKey::Escape:
        return VK_ESCAPE;
    case NamedKey::Backspace:
        return VK_BACK;
    case NamedKey::Delete:
        return VK_DELETE;
    case NamedKey::Insert:
        return VK_INSERT;
    case NamedKey::Home:
        return VK_HOME;
    case NamedKey::End:
        return VK_END;
    case NamedKey::PageUp:
        return VK_PRIOR;
    case NamedKey::PageDown:
        return VK_NEXT;
    case NamedKey::Up:
        return VK_UP;
    case NamedKey::Down:
        return VK_DOWN;
    case NamedKey::Left:
        return VK_LEFT;
    case NamedKey::Right:
        return VK_RIGHT;
    case NamedKey::Character:
        break;
    default:
        return static_cast<WORD>(VK_F1 + (static_cast<int>(key) - static_cast<int>(NamedKey::F1)));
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

unsigned modifierVirtualKey(Modifier modifier) {
    switch (modifier) {
    case Modifier::Ctrl:
        return VK_CONTROL;
    case Modifier::Alt:
        return VK_MENU;
    case Modifier::Shift:
        break;
    }
    return VK_SHIFT;
}

} // namespace nuvra::win32
