// Includes Xlib and so must never include Qt.

#include "focus_window.h"

#include <X11/Xlib.h>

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
    // Only its own mapping is asked for; the keys that reach it are not even read.
    XSelectInput(m_display, m_window, StructureNotifyMask);
    XMapWindow(m_display, m_window);
    XEvent event;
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

void FocusWindow::takeFocus() {
    if (!m_display)
        return;
    XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

} // namespace nuvra::test
