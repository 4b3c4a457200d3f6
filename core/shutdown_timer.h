#pragma once

#include "key_text.h"
#include "local_date_time.h"
#include "program_choice.h"
#include "shutdown_action.h"
#include "shutdown_request.h"
#include "shutdown_warnings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra {

// The stages of the switch-off. The stage is the timer's whole state: which of the window's
// timers run follows from it (timersOf), and every event asks it first.
enum class ShutdownStage {
    Disarmed,        // nothing runs
    Watching,        // the watcher alone, until the armed minute
    AwaitingProgram, // the chosen program runs: the platform watches it, nothing ticks
    AwaitingIdle,    // the idle check looks when the user could first have been idle enough
    FinalMinute,     // the program ended, or the user was idle: a minute's warning, then on
    Triggered,       // the armed minute came: the closing stage is due
    Closing,         // the closing stage types the keys that close the active window, and asks
    Repeating,       // the power-off stage alone keeps asking, until the machine goes down
    RetryingSleep,   // a refused suspend, hibernate or lock is asked again, until taken or given up
    Ended,           // the program is closing: nothing runs, and nothing arms again
};

// Which of the window's shutdown timers run: the watcher compares the clock with the armed
// minute, the closing stage types the keys and asks for the action, the power-off stage keeps
// asking, the sleep retry stage asks again for a refused suspend or hibernate.
struct StageTimers {
    bool watcher = false;
    bool closingStage = false;
    bool powerOffStage = false;
    bool sleepRetryStage = false;
    bool idleCheck = false;
    bool finalMinute = false;
    bool operator==(const StageTimers&) const = default;
};

// The one place that says which timers run in a stage.
StageTimers timersOf(ShutdownStage stage);

// A refused suspend or hibernate is asked again this often, at most this many times (ten
// minutes), after which the timer gives up and disarms: by then the evening it was meant for
// has moved on. The sleep retry stage's interval, so that retrying costs no wake-up beyond them.
inline constexpr int SleepRetryIntervalMs = 30000;
inline constexpr int SleepRetries = 20;
// How far "Rimanda di 10 minuti" moves the armed time.
inline constexpr int SnoozeMinutes = 10;
// The warning between a program's end, or the user's idleness, and the action.
inline constexpr std::int64_t FinalMinuteMs = 60000;
// While the final minute of an idle wait runs, the user's return is looked for this often.
inline constexpr std::int64_t IdleReturnCheckMs = 5000;

// What the shutdown timer asks of the window and of the system, in the order it asks. A request
// that fails throws; the event then stops there and what was done before it stays done.
class ShutdownEffects {
public:
    virtual ~ShutdownEffects() = default;

    // The typed text cannot be a time of day; `warning` names it.
    virtual void refuseTime(const std::string& warning) = 0;
    // The armed time, in the HH:MM form the clock shows, for the box to hold.
    virtual void showShutdownTime(const std::string& shutdownTime) = 0;
    virtual void setTimers(const StageTimers& timers) = 0;
    // Armed for `action` at `shutdownTime`, every day when `daily`: the window steps aside and
    // announces it.
    virtual void showArmed(const std::string& shutdownTime, ShutdownAction action, bool daily) = 0;
    // Armed for `action` when something other than a time comes, which `caption` announces.
    virtual void showAwaiting(const std::string& caption, ShutdownAction action) = 0;
    // The end of the program `pid` comes back as programEnded(). Throws PlatformError when it
    // cannot be watched.
    virtual void watchProgram(int pid) = 0;
    virtual void stopWatchingProgram() = 0;
    // How long the user has left the keyboard and the pointer alone, in milliseconds; 0 when it
    // cannot be known (the binding says why): nothing is done for an idleness nobody saw.
    virtual std::int64_t idleMs() = 0;
    // The time armed every day, to be found again at the next start; nothing once there is none.
    virtual void keepDailyTime(const std::optional<std::string>& shutdownTime) = 0;
    virtual void showDisarmed() = 0;
    // Disarmed by the timer itself, the sequence over (a suspend or hibernate taken, or given
    // up on): the window shows what the disarm button leaves, and a caption that no longer
    // announces the time.
    virtual void showSequenceEnded() = 0;
    // With `wait`, returns once the keys have been taken. Whatever the platform does meanwhile,
    // the timer goes on only if its stage was not left.
    virtual void typeKeys(const KeySequence& keys, bool wait) = 0;
    // Whether requests that came while the keys were awaited (a disarm, another start's call)
    // wait for the running event to end: the closing stage then lets them go first.
    virtual bool othersWaiting() = 0;
    virtual void requestPowerOff() = 0;
    virtual void requestReboot() = 0;
    virtual void requestLogout() = 0;
    // Suspend or hibernate (`action` is one of them): true when the system took the request. A
    // refusal is the caller's to report, once: the timer asks again and again.
    virtual bool requestSleep(ShutdownAction action) = 0;
    // As requestSleep, locking the screen.
    virtual bool requestLock() = 0;
    virtual void warn(const ShutdownWarning& warning) = 0;
    virtual void withdrawWarning() = 0;
};

// The shutdown timer: armed for a minute of the day and an action, from the first watcher tick in
// that minute it runs the two-stage sequence that switches off, restarts or logs out until the
// user disarms, or asks to suspend, hibernate or lock, disarming when the system takes it. Every
// event comes with what it needs; the timer asks for everything it does through ShutdownEffects. An
// event that does not belong to the stage is ignored.
class ShutdownTimer {
public:
    explicit ShutdownTimer(ShutdownEffects& actions) : m_actions(actions) {}

    // The action the next arming is for. Refused (false) while armed: disarm to change it.
    bool chooseAction(ShutdownAction action);
    ShutdownAction action() const { return m_action; }
    // "Ogni giorno": while armed, the armed time is kept and armed again every day, or no
    // longer; while disarmed, the next arming is. A disarm turns it off.
    void chooseDaily(bool daily);
    bool daily() const { return m_daily; }
    // Whether the time armed now is the one armed every day (not a snoozed one, say).
    bool dailyArmed() const { return armed() && m_dailyMinute && m_dailyMinute == m_watchedMinute; }
    // The time armed every day, found at start-up: armed for its next coming, never in the
    // minute the clock is in (a machine switched off at that time may be back within it).
    void armDaily(int minute, const LocalDateTime& now);
    // The arm button, with the box's text: a time of day, or a countdown ("+N", "+H:MM") that
    // becomes the time it ends at. Any other text is refused with a box.
    void arm(std::string_view typed, const LocalDateTime& now);
    // An arming by any road: whatever stage runs ends, and the timer is armed afresh for the
    // request, its action chosen when it names one, every day or not as it says: the armed
    // time is one, and a new one takes the place of a daily one. False once the program is
    // closing.
    bool arm(const ShutdownRequest& request, const LocalDateTime& now);
    // "Rimanda di 10 minuti": while armed, whatever the stage, the sequence stops and the timer
    // is armed again for the watched minute + 10, its warnings counted afresh; a time armed
    // every day stays as it is for the days after. Nothing happens
    // while the box holds a text the clock never reaches: there is no minute to move on from.
    void snooze(const LocalDateTime& now);
    // The disarm button, the notice's "Disattiva", another start's --cancel: from any stage,
    // nothing is left running.
    void disarm();
    // The program is closing: nothing runs from now on, and nothing arms again. Closed in the
    // armed minute before the action was asked for (its own window closed by the closing keys),
    // the action is asked for once on the way out.
    void end();
    // The box's text changed. While armed, the watched minute follows the text as it stands: a
    // text that is not the clock's own HH:MM of some minute is never reached.
    void shutdownTimeEdited(std::string_view text, const LocalDateTime& now);
    // Armed for the end of `program`, which the platform then watches; its end brings a
    // minute's warning, then the action. False once the program is closing. A program that
    // cannot be watched disarms, and the caller hears why (PlatformError).
    bool armAfterProgram(const RunningProgram& program, std::optional<ShutdownAction> action);
    void programEnded(const LocalDateTime& now);
    // Armed for `minutes` without key or pointer input; then a minute's warning, which input
    // cancels, the wait starting again. False once the program is closing.
    bool armAfterIdle(int minutes, std::optional<ShutdownAction> action, const LocalDateTime& now);
    void idleCheckTick(const LocalDateTime& now);
    void finalMinuteTick(const LocalDateTime& now);
    // For the idle check and the final minute: how long until their next look, if they have one.
    std::optional<std::int64_t> msUntilDue(const LocalDateTime& now) const;
    void watcherTick(const LocalDateTime& now);
    void closingStageTick();
    void powerOffStageTick();
    void sleepRetryTick(const LocalDateTime& now);

    ShutdownStage stage() const { return m_stage; }
    // The minutes of idleness awaited, until they have come and the action with them.
    std::optional<int> awaitedIdleMinutes() const {
        return m_stage == ShutdownStage::AwaitingIdle || m_stage == ShutdownStage::FinalMinute
                   ? m_idleMinutes
                   : std::nullopt;
    }
    // The program whose end is awaited, until it has come and the action with it.
    const RunningProgram* awaitedProgram() const {
        return m_program && (m_stage == ShutdownStage::AwaitingProgram ||
                             m_stage == ShutdownStage::FinalMinute)
                   ? &*m_program
                   : nullptr;
    }
    bool armed() const;
    StageTimers timers() const { return timersOf(m_stage); }
    // The minute of the day the watcher waits for; nothing when disarmed or never reached, once
    // the suspend or hibernate has been asked for, or while the clock is still in the minute
    // that was just acted on.
    std::optional<int> watchedMinute() const {
        return armed() && m_stage != ShutdownStage::RetryingSleep && !m_quietMinute
                   ? m_watchedMinute
                   : std::nullopt;
    }

private:
    // `tomorrowIfNow`: a minute the clock is in now is not acted on until it comes again.
    void armFor(int minute, const LocalDateTime& now, bool tomorrowIfNow = false);
    // Any arming other than for a time of day: a daily time kept is no longer.
    void armAwaiting(ShutdownStage stage, std::optional<ShutdownAction> action);
    void startFinalMinute(const LocalDateTime& now);
    void act(const LocalDateTime& now);
    bool awaiting() const;
    void keepDaily(std::optional<int> minute);
    void enter(ShutdownStage stage);
    bool left(unsigned entry) const { return entry != m_entries; }
    void watch(std::string_view text);
    void requestShutdown();
    void requestSleep(const LocalDateTime& now);
    void finishSequence(const LocalDateTime& now);
    void showWarnings(const WarningSchedule::Step& step);

    ShutdownEffects& m_actions;
    ShutdownStage m_stage = ShutdownStage::Disarmed;
    // Counts the stages entered: a request that comes back (a key wait) finds out whether the
    // stage it was made in has been left meanwhile, even for the same stage entered afresh.
    unsigned m_entries = 0;
    ShutdownAction m_action = ShutdownAction::PowerOff;
    int m_sleepRetries = 0;
    // The closing keys typed since the closing stage was entered: a tick that let waiting
    // requests go first goes on from there at the next one.
    std::size_t m_keysTyped = 0;
    std::string m_watchedText; // as the box held it when last seen
    std::optional<int> m_watchedMinute;
    // "Ogni giorno" chosen, and the minute armed every day while armed so.
    bool m_daily = false;
    std::optional<int> m_dailyMinute;
    // The day and minute in which the watched minute is not acted on: armed for the minute the
    // clock is in, from the stored daily time or again after the action, it is the next day's.
    // A day, not a flag: a machine asleep through the ticks in between still acts the next day.
    std::optional<LocalDateTime> m_quietMinute;
    // What the timer waits for instead of a minute, and when it next looks (ms of the local
    // wall clock since 1970): the program, or the minutes without input.
    std::optional<RunningProgram> m_program;
    std::optional<int> m_idleMinutes;
    std::int64_t m_dueMs = 0;
    std::int64_t m_finalMinuteFromMs = 0;
    WarningSchedule m_warnings;
};

} // namespace nuvra
