#pragma once

// What the shutdown timer asks for, counted where a fuzz target checks it and otherwise done
// at once: keys typed, every request taken (a sleep as `sleepTaken` says).

#include "core/shutdown_timer.h"

#include <string>

namespace nuvra::fuzz {

struct CountedEffects : ShutdownEffects {
    int refused = 0, warnings = 0, closingStages = 0;
    std::string armedFor;
    ShutdownAction armedAction = ShutdownAction::PowerOff;
    bool sleepTaken = false;

    void refuseTime(const std::string&) override { ++refused; }
    void showShutdownTime(const std::string&) override {}
    void setTimers(const StageTimers& timers) override { closingStages += timers.closingStage; }
    void keepDailyTime(const std::optional<std::string>&) override {}
    void showAwaiting(const std::string&, ShutdownAction) override {}
    void watchProgram(int) override {}
    void stopWatchingProgram() override {}
    std::int64_t idleMs() override { return 0; }
    void showArmed(const std::string& time, ShutdownAction action, bool) override {
        armedFor = time;
        armedAction = action;
    }
    void showDisarmed() override {}
    void showSequenceEnded() override {}
    void typeKeys(const KeySequence&, bool) override {}
    bool othersWaiting() override { return false; }
    void requestPowerOff() override {}
    void requestReboot() override {}
    void requestLogout() override {}
    bool requestLock() override { return sleepTaken; }
    bool requestSleep(ShutdownAction) override { return sleepTaken; }
    void warn(const ShutdownWarning&) override { ++warnings; }
    void withdrawWarning() override {}
};

} // namespace nuvra::fuzz
