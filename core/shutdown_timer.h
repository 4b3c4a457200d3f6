#pragma once

#include "key_text.h"
#include "local_date_time.h"
#include "shutdown_warnings.h"

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// Which of the window's three shutdown timers run. They are the whole state of the sequence:
// the watcher compares the clock with the armed minute, the closing stage types the keys that
// close the active window and asks for the power-off, the power-off stage keeps asking.
struct ShutdownTimers {
    bool watcher = false;
    bool closingStage = false;
    bool powerOffStage = false;
    bool operator==(const ShutdownTimers&) const = default;
};

enum class ShutdownStage {
    Disarmed,  // nothing runs
    Watching,  // the watcher alone
    Triggered, // the armed minute came: the closing stage is due
    Closing,   // both stages run
    Repeating, // the power-off stage alone, until the machine goes down or the user disarms
};

// The stage the timers show; nothing for a combination no sequence of events produces.
std::optional<ShutdownStage> stageOf(const ShutdownTimers& timers);

// What the shutdown timer asks of the window and of the system, in the order it asks. A request
// that fails throws; the event then stops there and what was done before it stays done.
class ShutdownActions {
public:
    virtual ~ShutdownActions() = default;

    // The typed text cannot be a time of day; `warning` names it.
    virtual void refuseTime(const std::string& warning) = 0;
    // The accepted time, written back in the HH:MM form the clock shows.
    virtual void showShutdownTime(const std::string& shutdownTime) = 0;
    virtual void setTimers(const ShutdownTimers& timers) = 0;
    // Armed for `shutdownTime`: the window steps aside and announces it.
    virtual void showArmed(const std::string& shutdownTime) = 0;
    virtual void showDisarmed() = 0;
    virtual void typeKeys(const KeySequence& keys, bool wait) = 0;
    virtual void requestPowerOff() = 0;
    virtual void warn(const ShutdownWarning& warning) = 0;
    virtual void withdrawWarning() = 0;
};

// The shutdown timer: armed for a minute of the day, it runs the two-stage sequence from the
// first watcher tick in that minute until the user disarms. Every event comes with what it
// needs; the timer asks for everything it does through ShutdownActions.
class ShutdownTimer {
public:
    explicit ShutdownTimer(ShutdownActions& actions) : m_actions(actions) {}

    // The arm button, with the box's text. A text that is no time of day is refused; arming
    // again while armed repeats the arming steps and leaves the stages as they are.
    void arm(std::string_view typed, const LocalDateTime& now);
    // The disarm button or the notice's "Disattiva": nothing is left running.
    void disarm();
    // The box's text changed. While armed, the watched minute follows the text as it stands: a
    // text that is not the clock's own HH:MM of some minute is never reached.
    void shutdownTimeEdited(std::string_view text, const LocalDateTime& now);
    void watcherTick(const LocalDateTime& now);
    void closingStageTick();
    void powerOffStageTick();

    bool armed() const { return m_timers.watcher; }
    const ShutdownTimers& timers() const { return m_timers; }
    // The minute of the day the watcher waits for; nothing when disarmed or never reached.
    std::optional<int> watchedMinute() const { return armed() ? m_watchedMinute : std::nullopt; }

private:
    void setTimers(const ShutdownTimers& timers);
    void watch(std::string_view text);
    void showWarnings(const ShutdownWarnings::Step& step);

    ShutdownActions& m_actions;
    ShutdownTimers m_timers;
    std::string m_watchedText; // as the box held it when last seen
    std::optional<int> m_watchedMinute;
    ShutdownWarnings m_warnings;
};

} // namespace nuvra
