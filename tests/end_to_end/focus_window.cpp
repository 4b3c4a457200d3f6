// Includes Xlib and so must never include Qt.

#include "focus_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace nuvra::test {

FocusWindow::FocusWindow() {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        m_failure = "cannot open the X display named by $DISPLAY";
        return;
    }
    const int screen = DefaultScreen(m_display);
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, 120, 80, 0,
                                   BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XStoreName(m_display, m_window, "nuvra end-to-end: focus");
    XSelectInput(m_display, m_window, StructureNotifyMask | KeyPressMask);
    XMapWindow(m_display, m_window);
    XEvent event;
    // Waits until the server reports the window mapped, so that focus can be given to it; other
    // structure events read here are dropped.
    do {
        XWindowEvent(m_display, m_window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

FocusWindow::~FocusWindow() {
    if (!m_display)
        return;
    if (m_window)
        XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

const std::vector<std::string>& FocusWindow::keysPressed() {
    if (!m_display)
        return m_keys;
    // The sync makes the server deliver every key press it has already received, and then only
    // this window's KeyPress events are drained. They are appended to m_keys, so earlier presses
    // stay counted.
    XSync(m_display, False);
    XEvent event;
    while (XCheckWindowEvent(m_display, m_window, KeyPressMask, &event)) {
        // Index 0 takes the first keysym of the key's code, whatever modifiers were held. A keysym
        // with no name is stored as "?".
        const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
        m_keys.emplace_back(name ? name : "?");
    }
    return m_keys;
}

long FocusWindow::count(const std::string& name) {
    const auto& keys = keysPressed();
    // keysPressed drains new presses first, so the count covers everything pressed up to this
    // call.
    return std::count(keys.begin(), keys.end(), name);
}

void FocusWindow::takeFocus() {
    if (!m_display)
        return;
    XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

} // namespace nuvra::test
