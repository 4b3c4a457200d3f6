#pragma once

// A plain X11 window of the test's own that takes the keyboard focus away from the program, as
// another application the user has moved to would, so that the keys the program types at the
// shutdown time land there, and are counted. X11 only (the session's Xvfb). No Xlib in this header,
// so that it can sit beside Qt's.

#include <string>
#include <vector>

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
    // The keys pressed in the window so far, by their X names ("Tab", "Return", "f"...).
    const std::vector<std::string>& keysPressed();
    // How many of them were `name`.
    long count(const std::string& name);

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    std::vector<std::string> m_keys;
    std::string m_failure;
};

} // namespace nuvra::test
