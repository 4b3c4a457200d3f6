#pragma once

// The program started with the user's session on Linux desktops, through the XDG autostart
// entry $XDG_CONFIG_HOME/autostart/nuvra.desktop (~/.config when the variable is unset or not
// an absolute path), which GNOME, KDE Plasma, XFCE and the others read at login.
//
// The entry runs "nuvra --autostart" when the first nuvra on PATH is this very program (the
// installed one), and this program's full path otherwise (a build started from its folder, a
// copy elsewhere). It is written whole: a new file beside it, renamed over it, so that the
// session never reads half of one; the folders on the way that are missing are made the user's
// alone (0700). A file of that name is the program's own: enabling writes over it, disabling
// removes it and nothing else. It starts the program only when the session would start what it
// says: a desktop's settings that switched it off (Hidden=true, X-GNOME-Autostart-enabled=false)
// leave it switched off, and enabling writes it anew.
//
// Errors name the file or folder and give the system's reason, in Italian around it.

#include "platform/services/login_start.h"

#include <optional>
#include <string>

namespace nuvra {

class XdgAutostart : public LoginStart {
public:
    // `program`: the full path of the program the entry starts; this running program's when
    // not given.
    explicit XdgAutostart(std::optional<std::string> program = std::nullopt)
        : m_program(std::move(program)) {}

    bool enabled() override;
    void enable() override;
    void disable() override;

    // The entry's full path, under the configuration folder as the environment names it now.
    // Throws PlatformError when there is no configuration folder.
    static std::string entryPath();

private:
    std::optional<std::string> m_program;
};

// How the session is to name `program` in the entry: "nuvra" when the first nuvra on PATH is
// that very file, otherwise `program` itself.
std::string programForSession(const std::string& program);

} // namespace nuvra
