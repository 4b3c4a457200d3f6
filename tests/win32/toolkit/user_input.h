#pragma once

// Keys and clicks as a user makes them, through Windows' input queue. Only ever run inside the
// private test session, whose Wine desktop lives on its own Xvfb display.

#include <string>
#include <vector>

#include <windows.h>

namespace nuvra::test {

// Presses and releases `key` while the `held` keys are down (VK_SHIFT, VK_MENU...).
void pressKey(WORD key, const std::vector<WORD>& held = {});
// Types `text` character by character.
void typeText(const std::wstring& text);
// A left click at a point of the screen.
void clickAt(POINT screenPoint);
// A right click at a point of the screen.
void rightClickAt(POINT screenPoint);
// The middle of a window, in screen coordinates.
POINT centreOf(HWND window);

} // namespace nuvra::test
