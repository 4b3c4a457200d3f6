#pragma once

// The user in front of the headless GNOME desktop of scripts/with-wayland-desktop.sh: keys and
// clicks through mutter's own remote desktop API (nuvra_mutter_input), which asks for no consent.
// While this object lives, the desktop's seat has a keyboard: the headless seat has none of its
// own, and without one held the first key of the portal's new virtual keyboard is lost.

#include <QProcess>

#include <string>

namespace nuvra::test {

class GnomeUser {
public:
    GnomeUser();
    ~GnomeUser();
    GnomeUser(const GnomeUser&) = delete;
    GnomeUser& operator=(const GnomeUser&) = delete;

    // Empty while the user can act; otherwise why not.
    const std::string& failure() const { return m_failure; }
    // Presses and releases the key of `keysym`. Whether it was done.
    bool pressKey(unsigned long keysym);
    // Clicks the left button at `x`,`y` of the 1024x768 screen. Whether it was done.
    bool click(int x, int y);

private:
    bool command(const std::string& line);
    bool waitForLine(const std::string& expected);

    QProcess m_process;
    std::string m_failure;
};

} // namespace nuvra::test
