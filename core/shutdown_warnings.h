#pragma once

#include "shutdown_action.h"

#include <optional>
#include <string>

namespace nuvra {

// A desktop notice announcing the armed action.
struct ShutdownWarning {
    std::string shutdownTime; // HH:MM
    int minutesAhead = 0;     // 5 or 1
    std::string title;
    std::string body;
    bool urgent = false; // stays until answered, where the desktop allows
    ShutdownAction action = ShutdownAction::PowerOff;
    bool operator==(const ShutdownWarning&) const = default;
};

// The warning shown `minutesAhead` minutes before `action` at `shutdownTime` (HH:MM).
ShutdownWarning shutdownWarning(const std::string& shutdownTime, int minutesAhead,
                                ShutdownAction action = ShutdownAction::PowerOff);

// Decides, at the watcher's ticks, when the warnings five minutes and one minute before the
// watched minute are shown: at the first tick of the minute that lies that many minutes before
// it, wrapping over midnight, so it adds no wake-up of its own. A warning's minute that has
// already begun when the watched minute is set (by arming, or by editing the box while armed)
// is not shown.
class WarningSchedule {
public:
    // What the notices should do after an event: withdraw the warning still shown (when the
    // time it announces no longer holds), then show a new one, which replaces any shown.
    struct Step {
        bool withdraw = false;
        std::optional<ShutdownWarning> show;
        bool operator==(const Step&) const = default;
    };

    // Watching (again) for `watchedMinute` of the day, none when it is never reached, with the
    // clock in `nowMinute`, to announce `action`. The same minute again keeps a warning that
    // still holds; after a disarm nothing is shown to keep.
    Step arm(std::optional<int> watchedMinute, int nowMinute, ShutdownAction action);
    // Disarmed by any road: nothing more is shown until the next arming.
    void disarm();
    // A tick of the watcher, in the clock's minute of the day; the shutdown timer makes them
    // only while armed.
    Step tick(int nowMinute);

private:
    std::optional<int> m_watchedMinute;
    ShutdownAction m_action = ShutdownAction::PowerOff;
    std::optional<int> m_lastMinute; // the clock's minute at the last tick
    bool m_shown = false;
};

} // namespace nuvra
