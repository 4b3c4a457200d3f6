#pragma once

#include "key_text.h"
#include "local_date_time.h"
#include "shutdown_action.h"
#include "shutdown_warnings.h"

#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// Which of the window's shutdown timers run. They are the whole state of the sequence: the
// watcher compares the clock with the armed minute, the closing stage types the keys that close
// the active window and asks for the power-off (or the restart), the power-off stage keeps
// asking; a suspend or hibernate the system refused is asked again by the sleep retry stage.
struct ShutdownTimers {
    bool watcher = false;
    bool closingStage = false;
    bool powerOffStage = false;
    bool sleepRetryStage = false;
    bool operator==(const ShutdownTimers&) const = default;
};

// A refused suspend or hibernate is asked again this often, at most this many times (ten
// minutes), after which the timer gives up and disarms: by then the evening it was meant for
// has moved on. The sleep retry stage's interval, so that retrying costs no wake-up beyond them.
inline constexpr int SleepRetryIntervalMs = 30000;
inline constexpr int SleepRetries = 20;
// How far "Rimanda di 10 minuti" moves the armed time.
inline constexpr int SnoozeMinutes = 10;

enum class ShutdownStage {
    Disarmed,      // nothing runs
    Watching,      // the watcher alone
    Triggered,     // the armed minute came: the closing stage is due
    Closing,       // both stages run
    Repeating,     // the power-off stage alone, until the machine goes down or the user disarms
    RetryingSleep, // the sleep retry stage alone, until the system takes it or the timer gives up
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
    // Armed for `action` at `shutdownTime`: the window steps aside and announces it.
    virtual void showArmed(const std::string& shutdownTime, ShutdownAction action) = 0;
    virtual void showDisarmed() = 0;
    // Disarmed by the timer itself, the sequence over (a suspend or hibernate taken, or given
    // up on): the window shows what the disarm button leaves, and a caption that no longer
    // announces the time.
    virtual void showSequenceEnded() = 0;
    virtual void typeKeys(const KeySequence& keys, bool wait) = 0;
    virtual void requestPowerOff() = 0;
    virtual void requestReboot() = 0;
    // Suspend or hibernate (`action` is one of them): true when the system took the request. A
    // refusal is the caller's to report, once: the timer asks again and again.
    virtual bool requestSleep(ShutdownAction action) = 0;
    virtual void warn(const ShutdownWarning& warning) = 0;
    virtual void withdrawWarning() = 0;
};

// The shutdown timer: armed for a minute of the day and an action, from the first watcher tick in
// that minute it runs the two-stage sequence that switches off or restarts until the user
// disarms, or asks once to suspend or hibernate, disarming when the system takes it. Every
// event comes with what it needs; the timer asks for everything it does through ShutdownActions.
class ShutdownTimer {
public:
    explicit ShutdownTimer(ShutdownActions& actions) : m_actions(actions) {}

    // The action the next arming is for. Refused (false) while armed: disarm to change it.
    bool chooseAction(ShutdownAction action);
    ShutdownAction action() const { return m_action; }
    // The arm button, with the box's text: a time of day, or a countdown ("+N", "+H:MM") that
    // becomes the time it ends at. Any other text is refused; arming again while armed repeats
    // the arming steps and leaves the stages as they are.
    void arm(std::string_view typed, const LocalDateTime& now);
    // "Rimanda di 10 minuti": while armed, whatever the stage, the sequence stops and the timer
    // is armed again for the watched minute + 10, its warnings counted afresh. Nothing happens
    // while the box holds a text the clock never reaches: there is no minute to move on from.
    void snooze(const LocalDateTime& now);
    // The disarm button or the notice's "Disattiva": nothing is left running.
    void disarm();
    // The box's text changed. While armed, the watched minute follows the text as it stands: a
    // text that is not the clock's own HH:MM of some minute is never reached.
    void shutdownTimeEdited(std::string_view text, const LocalDateTime& now);
    void watcherTick(const LocalDateTime& now);
    void closingStageTick();
    void powerOffStageTick();
    void sleepRetryTick();

    bool armed() const { return m_timers.watcher; }
    const ShutdownTimers& timers() const { return m_timers; }
    // The minute of the day the watcher waits for; nothing when disarmed or never reached, or
    // once the suspend or hibernate has been asked for.
    std::optional<int> watchedMinute() const {
        return armed() && !m_timers.sleepRetryStage ? m_watchedMinute : std::nullopt;
    }

private:
    void armFor(int minute, std::string_view typed, const LocalDateTime& now,
                ShutdownTimers timers);
    void setTimers(const ShutdownTimers& timers);
    void watch(std::string_view text);
    void requestShutdown();
    void requestSleep();
    void finishSequence();
    void showWarnings(const ShutdownWarnings::Step& step);

    ShutdownActions& m_actions;
    ShutdownAction m_action = ShutdownAction::PowerOff;
    ShutdownTimers m_timers;
    int m_sleepRetries = 0;
    std::string m_watchedText; // as the box held it when last seen
    std::optional<int> m_watchedMinute;
    ShutdownWarnings m_warnings;
};

} // namespace nuvra
