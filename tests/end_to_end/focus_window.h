#pragma once

// A plain X11 window of the test's own that takes the keyboard focus away from the program, as
// another application the user has moved to would, so that the keys the program types at the
// shutdown time land there. X11 only (the session's Xvfb). No Xlib in this header, so that it
// can sit beside Qt's.

#include <string>

struct _XDisplay;

namespace nuvra::test {

class FocusWindow {
public:
    // Opens the display named by $DISPLAY and shows a small window in its top left corner.
    FocusWindow();
    ~FocusWindow();
    FocusWindow(const FocusWindow&) = delete;
    FocusWindow& operator=(const FocusWindow&) = delete;

    // Empty once the window is shown; otherwise why it is not.
    const std::string& failure() const { return m_failure; }
    unsigned long id() const { return m_window; }
    // Gives the window the keyboard focus; the server has done it when this returns.
    void takeFocus();

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    std::string m_failure;
};

} // namespace nuvra::test
