#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// A desktop notice announcing the armed switch-off.
struct ShutdownWarning {
    std::string shutdownTime; // HH:MM, as the watcher compares it
    int minutesAhead = 0;     // 5 or 1
    std::string title;
    std::string body;
    bool urgent = false; // stays until answered, where the desktop allows
    bool operator==(const ShutdownWarning&) const = default;
};

// The warning shown `minutesAhead` minutes before a switch-off at `shutdownTime` (HH:MM).
ShutdownWarning shutdownWarning(const std::string& shutdownTime, int minutesAhead);

// Decides, at the watcher's ticks, when the warnings five minutes and one minute before the
// armed time are shown. It goes by the same minute texts as the watcher: a warning comes at the
// first tick of the minute whose HH:MM lies that many minutes before the watched text, wrapping
// over midnight, so it adds no wake-up of its own. A warning's minute that has already begun
// when the watched time is set (by arming, or by editing the box while armed) is not shown.
class ShutdownWarnings {
public:
    // What the notices should do after an event: withdraw the warning still shown (when the
    // time it announces no longer holds), then show a new one, which replaces any shown.
    struct Step {
        bool withdraw = false;
        std::optional<ShutdownWarning> show;
        bool operator==(const Step&) const = default;
    };

    // Armed (again) to watch `watched`; `now` is the clock's time text, HH:MM or HH:MM:SS.
    Step arm(std::string_view watched, std::string_view now);
    // Disarmed by any road: nothing more is shown until the next arming.
    void disarm();
    // A tick of the watcher while armed, with the texts it compares.
    Step tick(std::string_view watched, std::string_view now);

    bool armed() const { return m_armed; }

private:
    Step watch(std::string_view watched, std::string_view now);

    bool m_armed = false;
    std::string m_watched;           // the watched text the warnings are counted from
    std::optional<int> m_lastMinute; // the clock's minute at the last tick
    bool m_shown = false;
};

} // namespace nuvra
