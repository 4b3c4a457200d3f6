#pragma once

#include "core/color_setting.h"
#include "core/italian_texts.h"
#include "core/local_date_time.h"
#include "core/report_throttle.h"
#include "core/shutdown_timer.h"
#include "platform/services/services.h"
#include "platform/toolkit/toolkit.h"

#include <functional>
#include <optional>
#include <string>

namespace nuvra {

// The clock window: its controls and its event handlers. Handlers only speak to the toolkit and
// service interfaces; the arithmetic and the rules live in core/, the shutdown timer among them.
class ClockWindow : private ShutdownEffects {
public:
    ClockWindow(Toolkit& toolkit, const Services& services);
    ClockWindow(const ClockWindow&) = delete;
    ClockWindow& operator=(const ClockWindow&) = delete;

    // Loads the window, shows it and handles events until it closes.
    int run() { return m_toolkit.run(); }

    // Event handlers.
    void onLoad();
    void onUnload();
    void onClockTick();
    // Draws the hands for `now`, whether or not that second is drawn already.
    void drawHands(const LocalDateTime& now);
    void onWatcherTick();
    void onClosingStageTick();
    void onPowerOffStageTick();
    void onSleepRetryTick();
    void onIdleCheckTick();
    void onFinalMinuteTick();
    void onArmClicked();
    void onDisarmClicked();
    // An item of the Azione submenu, which is offered only while disarmed.
    void onActionChosen(ShutdownAction action);
    // "Ogni giorno", turned on or off.
    void onDailyChosen();
    // Opzioni greys and checks its items as things stand.
    void onOptionsMenuOpening();
    // Opzioni › Avvia all'accesso: the session starts the program at login from now on, or no
    // longer, as the item's turned-over mark asks.
    void onLoginStartChosen();
    void onShutdownTimeEdited();
    void onExitChosen();
    void onSetTimeChosen();
    void onNoticeClicked();
    // "Rimanda di 10 minuti", on a warning or wherever the platform offers it.
    void onSnoozeChosen();
    // Another start of the program arms the clock, with the texts it sent: the request goes
    // straight to the shutdown timer, which ends whatever stage runs and arms afresh, `action`
    // chosen when named; the box then shows the time. A request that cannot be taken is
    // returned as the refusal, in Italian, to the caller alone, and nothing changes.
    // A daily time must be a time of day; a program's end, one of the user's running programs.
    std::optional<std::string> onArmRequested(const std::string& what, const std::string& action,
                                              ArmKind kind);
    // Arms so once the window has loaded, for a start that comes with something to arm for.
    void armOnceLoaded(std::string what, std::string action, ArmKind kind) {
        m_armAtLoad = [this, what = std::move(what), action = std::move(action), kind] {
            return onArmRequested(what, action, kind);
        };
    }
    // "Quando termina un programma...": the user's programs listed, the chosen one awaited.
    void onProgramEndChosen();
    // "Dopo N minuti di inattività...": the minutes asked for, then awaited.
    void onIdleChosen();

    // Starts minimised, out of the way, as a start at login does.
    void startMinimised() { m_startMinimised = true; }

    const HandStyles& hands() const { return m_hands; }
    // The reading the hands show; nothing before the first drawing.
    const std::optional<LocalDateTime>& drawnTime() const { return m_drawnTime; }
    const ShutdownTimer& shutdownTimer() const { return m_shutdown; }

private:
    Toolkit& m_toolkit;
    Services m_services;
    ShutdownTimer m_shutdown{*this};
    HandStyles m_hands;
    std::optional<LocalDateTime> m_drawnTime;
    // What each hand's key held at start-up, so that the close changes only what it must.
    StoredColorText m_storedHourColor;
    StoredColorText m_storedMinuteColor;
    StoredColorText m_storedSecondColor;
    // What the action's key held at start-up; nothing when it could not be read.
    std::optional<std::string> m_storedAction;
    bool m_settingsUnreadable = false;
    ReportOnce m_locksUnlisted;
    ReportOnce m_idleUnknown;
    Menu* m_optionsMenu = nullptr;
    std::function<std::optional<std::string>()> m_armAtLoad;
    bool m_startMinimised = false;
    ReportOnce m_loginStartUnread;

public:
    // The controls, created from the bottom of the z-order up.
    Window& window;
    PictureBox& dial;
    TextBox& shutdownTimeBox;
    TextBox& promptBox;
    CommandButton& armButton;
    CommandButton& disarmButton;
    Timer& clockTimer;
    Timer& shutdownWatcher;
    Timer& closingStageTimer;
    Timer& powerOffStageTimer;
    Timer& sleepRetryTimer;
    Timer& idleCheckTimer;
    Timer& finalMinuteTimer;

private:
    void createMenus();
    std::vector<MenuEntry> actionEntries();
    // Checks Avvia all'accesso as the system holds it now.
    void showLoginStart();
    void loadAction();
    void saveAction();
    // Arms the time kept for every day, if there is one.
    void loadDaily();
    // Armed for the end of `program`; the refusal, in Italian, when it cannot be.
    std::optional<std::string> armAfterProgram(const RunningProgram& program,
                                               std::optional<ShutdownAction> action);
    std::optional<std::string> armAfterIdle(int minutes, std::optional<ShutdownAction> action);
    // Why a named action cannot be armed for here, if it cannot.
    std::optional<std::string> unavailable(std::optional<ShutdownAction> action);
    // Tells the session what the caption announces and which action is chosen.
    void publishState(const std::string& shutdownTime = {});
    void showArmButtons(bool armed);
    short loadHandColor(const char* key, StoredColorText& stored);
    void saveHandColor(const char* key, short color, const StoredColorText& stored);

    // What the shutdown timer asks of the window and the system.
    void refuseTime(const std::string& warning) override {
        m_services.dialogs.showWarning(warning, text::BoxTitle);
    }
    void showShutdownTime(const std::string& time) override {
        if (shutdownTimeBox.text() != time)
            shutdownTimeBox.setText(time);
    }
    void setTimers(const StageTimers& timers) override;
    void showArmed(const std::string& shutdownTime, ShutdownAction action, bool daily) override;
    void showAwaiting(const std::string& caption, ShutdownAction action) override;
    // The window steps aside, its caption and the notices saying what is armed.
    void announce(const std::string& caption, ShutdownAction action);
    void watchProgram(int pid) override;
    void stopWatchingProgram() override { m_services.programs.stopWatching(); }
    std::int64_t idleMs() override;
    void keepDailyTime(const std::optional<std::string>& shutdownTime) override;
    void showDisarmed() override;
    void showSequenceEnded() override;
    void typeKeys(const KeySequence& keys, bool wait) override {
        m_services.keys.typeStrokes(keys, wait);
    }
    bool othersWaiting() override { return m_toolkit.eventsWaiting(); }
    void requestPowerOff() override { m_services.powerOff.requestPowerOff(); }
    void requestReboot() override { m_services.powerOff.requestReboot(); }
    void requestLogout() override { m_services.powerOff.requestLogout(); }
    bool requestLock() override { return m_services.powerOff.requestLock(); }
    bool requestSleep(ShutdownAction action) override {
        return m_services.powerOff.requestSleep(action);
    }
    void warn(const ShutdownWarning& warning) override;
    void withdrawWarning() override { m_services.notices.withdrawWarning(); }
};

} // namespace nuvra
