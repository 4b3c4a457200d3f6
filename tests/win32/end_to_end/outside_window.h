#pragma once

// The program's windows seen from another process, the way a user meets them: found on the
// desktop, read through their texts and the pixels on the screen, driven through messages.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace nuvra::test {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, rows top down
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// What the screen shows in `rect` (screen coordinates) now.
Pixels capture(const RECT& rect);

// The dial picture as nuvra.exe carries it among its resources.
Pixels dialPicture();

std::wstring windowText(HWND window);
bool waitForText(HWND window, const std::wstring& expected, std::chrono::milliseconds limit);
RECT screenRect(HWND window);
RECT clientOnScreen(HWND window);

// The clock window's controls, told apart by their kind and their place.
struct ClockControls {
    HWND picture = nullptr;      // the largest child: the dial
    HWND shutdownTime = nullptr; // the edit box furthest to the right
    std::vector<HWND> buttons;   // the push buttons, shown or not
};
ClockControls controlsOf(HWND clock);
// The shown push button whose caption is `caption`; null if there is none.
HWND shownButton(const ClockControls& controls, const std::wstring& caption);

// Clicks a button as a mouse click would, without waiting for what the click opens.
void click(HWND button);

// A shown top-level window of the process `pid` that `accept` takes, once there is one; null if
// none came within `limit`.
HWND waitForTopWindow(DWORD pid, bool (*accept)(HWND), std::chrono::milliseconds limit);
// A modal box the process `pid` shows (dialog class), once there is one.
HWND waitForBox(DWORD pid, std::chrono::milliseconds limit);
// Every static text of a box, joined by newlines.
std::wstring boxTexts(HWND box);

} // namespace nuvra::test
