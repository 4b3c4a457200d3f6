#pragma once

// Does to a window what a window manager does when the user minimises it or shows it again, and
// reads what a window asks of the window manager, for the private Xvfb display, which has no
// window manager: it sets the window's WM_STATE (ICCCM 4.1.3.1), from which the toolkit reads the
// window's state as it would on a desktop. No Xlib in this header, so that it can sit beside Qt's.

#include <optional>

namespace nuvra::test {

enum class ShownState { Iconic, Normal };

// False when the display named by $DISPLAY cannot be opened.
bool setWindowManagerState(unsigned long window, ShownState state);

// How the window asks a window manager to show it once mapped (WM_HINTS' initial_state, ICCCM
// 4.1.2.4): minimised (Iconic), or as it is, also when it does not say; nothing when the display
// named by $DISPLAY cannot be opened.
std::optional<ShownState> initialState(unsigned long window);

} // namespace nuvra::test
