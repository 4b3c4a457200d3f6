#pragma once

// Drives the program's window from outside with xdotool, the way a user meets it: keys go in
// through XTEST as if typed on the keyboard, clicks as if made with the mouse. Only for the
// private Xvfb display of the test session, where no window manager runs: nothing there
// minimises a window, windows have no title bar, and the keyboard focus stays where it is put.

#include <QStringList>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {

struct XdotoolResult {
    int exitCode = -1; // -1: xdotool did not run or did not finish
    std::string output;
};

// On the session's display, or on `display` when it is given.
XdotoolResult runXdotool(const QStringList& arguments, const QString& display = {});

// The X window that has the keyboard focus now; 0 when it cannot be told.
unsigned long focusedWindow();

// The shown windows of process `pid` whose name matches `name`, an extended regular expression
// as xdotool takes it.
std::vector<unsigned long> shownWindows(long long pid, const std::string& name);
// The name pattern of the program's windows titled exactly "Nuvra": the input box and the
// message boxes.
inline constexpr const char* BoxTitle = "^Nuvra$";

// Types `text` over the text of the box that has the focus, then Enter.
void answerBox(const std::string& text);

// The clock window of one running nuvra.
class WindowDriver {
public:
    // The window of the process `pid` once it is shown; nothing if it is not within `limit`.
    // Looked for on the session's display, or on `display` when it is given.
    static std::optional<WindowDriver> waitFor(long long pid, std::chrono::milliseconds limit,
                                               const QString& display = {});

    unsigned long id() const { return m_id; }
    std::string caption() const;
    bool waitForCaption(const std::string& expected, std::chrono::milliseconds limit) const;

    // Gives the window the keyboard focus; whether it has it afterwards.
    bool focus() const;
    // Replaces the text of the box that has the focus in the window, which is the shutdown time
    // box until something else in the window is clicked.
    void typeShutdownTime(const std::string& text) const;
    // Clicks where Attiva sits, and where Disattiva sits once the window is armed.
    void clickCommandButton() const;
    // File > Exit from the keyboard, into whichever window has the focus.
    void chooseFileExitByKeys() const;
    // Opzioni > Impostazione ora... from the keyboard, likewise.
    void chooseSetTimeByKeys() const;

    // The window's id and size, for failure messages.
    std::string describe() const;

private:
    WindowDriver(unsigned long id, int width, int height)
        : m_id(id), m_width(width), m_height(height) {}

    unsigned long m_id;
    int m_width;
    int m_height;
};

} // namespace nuvra::test
