// play_window_manager: does to a window what a window manager does when the user minimises it
// or shows it again, for the private Xvfb display, which has no window manager. It sets the
// window's WM_STATE (ICCCM 4.1.3.1) to IconicState or NormalState; the toolkit reads the
// window's state from that property, as it would on a desktop. It also turns the display's
// screen saver on or off, as a desktop blanking or locking the screen does.
//
// Usage:
//   play_window_manager WINDOW-ID iconic|normal
//   play_window_manager saver on|off
//
// Exit status: 0 done, 2 wrong usage, 3 no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int screenSaver(bool on) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "play_window_manager: cannot open the display\n");
        return 3;
    }
    XForceScreenSaver(display, on ? ScreenSaverActive : ScreenSaverReset);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "saver") == 0 &&
        (std::strcmp(argv[2], "on") == 0 || std::strcmp(argv[2], "off") == 0))
        return screenSaver(std::strcmp(argv[2], "on") == 0);
    if (argc != 3 || (std::strcmp(argv[2], "iconic") != 0 && std::strcmp(argv[2], "normal") != 0)) {
        std::fprintf(stderr, "usage: play_window_manager WINDOW-ID iconic|normal\n"
                             "       play_window_manager saver on|off\n");
        return 2;
    }
    char* end = nullptr;
    const Window window = std::strtoul(argv[1], &end, 0);
    if (!end || *end != '\0' || window == 0) {
        std::fprintf(stderr, "play_window_manager: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "play_window_manager: cannot open the display\n");
        return 3;
    }
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // ICCCM's WM_STATE: the state, then the icon window (none).
    const long state[2] = {std::strcmp(argv[2], "iconic") == 0 ? IconicState : NormalState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
