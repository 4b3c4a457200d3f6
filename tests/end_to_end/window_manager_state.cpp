// Includes Xlib and so must never include Qt.

#include "window_manager_state.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nuvra::test {

bool setWindowManagerState(unsigned long window, ShownState shown) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // The state, then the icon window (none).
    const long state[2] = {shown == ShownState::Iconic ? IconicState : NormalState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

std::optional<ShownState> initialState(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    // A window that does not say is shown as it is.
    ShownState state = ShownState::Normal;
    if (XWMHints* hints = XGetWMHints(display, window)) {
        if ((hints->flags & StateHint) && hints->initial_state == IconicState)
            state = ShownState::Iconic;
        XFree(hints);
    }
    XCloseDisplay(display);
    return state;
}

} // namespace nuvra::test
