#pragma once

#include "core/shutdown_timer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nuvra {

// Writes down, in order, what the shutdown timer asks for; a suspend or hibernate is answered
// with `acceptSleep`.
class RecordedActions : public ShutdownEffects {
public:
    std::vector<std::string> asked;
    StageTimers timers;
    bool acceptSleep = false;

    void refuseTime(const std::string& warning) override { asked.push_back("refuse " + warning); }
    void showShutdownTime(const std::string& time) override { asked.push_back("box " + time); }
    void setTimers(const StageTimers& t) override {
        timers = t;
        asked.push_back(std::string("timers ") + (t.watcher ? "W" : "-") +
                        (t.closingStage ? "C" : "-") + (t.powerOffStage ? "P" : "-") +
                        (t.sleepRetryStage ? "S" : "") + (t.idleCheck ? "I" : "") +
                        (t.finalMinute ? "F" : ""));
    }
    void showArmed(const std::string& time, ShutdownAction action, bool daily) override {
        asked.push_back("armed " + time +
                        (action == ShutdownAction::PowerOff
                             ? ""
                             : std::string(" ") + storedActionName(action)) +
                        (daily ? " daily" : ""));
    }
    void keepDailyTime(const std::optional<std::string>& time) override {
        asked.push_back("keep daily " + time.value_or("none"));
    }
    void showAwaiting(const std::string& caption, ShutdownAction) override {
        asked.push_back("awaiting " + caption);
    }
    // What watching a program does: nothing, or fails so.
    std::optional<std::string> refuseWatch;
    void watchProgram(int pid) override {
        asked.push_back("watch " + std::to_string(pid));
        if (refuseWatch)
            throw std::runtime_error(*refuseWatch);
    }
    void stopWatchingProgram() override { asked.push_back("stop watching"); }
    // The user's idleness as the platform would tell it.
    std::int64_t idle = 0;
    std::int64_t idleMs() override { return idle; }
    void showDisarmed() override { asked.push_back("disarmed"); }
    void showSequenceEnded() override { asked.push_back("sequence ended"); }
    // Runs while the keys are awaited, as a slow key typer lets other events come.
    std::function<void()> whileKeysAwaited;
    // What the platform says of the events that came meanwhile.
    bool eventsCameMeanwhile = false;

    void typeKeys(const KeySequence& keys, bool wait) override {
        asked.push_back("keys " + keys.text + (wait ? "" : " nowait"));
        if (wait && whileKeysAwaited)
            std::exchange(whileKeysAwaited, nullptr)();
    }
    bool othersWaiting() override { return eventsCameMeanwhile; }
    void requestPowerOff() override { asked.push_back("power-off"); }
    void requestReboot() override { asked.push_back("reboot"); }
    void requestLogout() override { asked.push_back("logout"); }
    bool requestLock() override {
        asked.push_back("lock");
        return acceptSleep;
    }
    bool requestSleep(ShutdownAction action) override {
        asked.push_back(storedActionName(action));
        return acceptSleep;
    }
    void warn(const ShutdownWarning& w) override {
        asked.push_back("warn " + std::to_string(w.minutesAhead) + " for " + w.shutdownTime);
    }
    void withdrawWarning() override { asked.push_back("withdraw"); }
};

} // namespace nuvra
