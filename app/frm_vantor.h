#pragma once

#include "core/color_setting.h"
#include "core/shutdown_warnings.h"
#include "platform/key_typer.h"
#include "platform/program_starter.h"
#include "platform/services.h"
#include "platform/toolkit.h"

#include <optional>
#include <string>

namespace nuvra {

// The clock window: its controls, its state and its event handlers. Handlers only speak to the
// toolkit and service interfaces; the arithmetic and the rules live in core/.
class frmVantor {
public:
    frmVantor(Toolkit& toolkit, const Services& services);
    frmVantor(const frmVantor&) = delete;
    frmVantor& operator=(const frmVantor&) = delete;

    // Loads the window, shows it and handles events until it closes.
    int run() { return m_toolkit.run(); }

    // Event handlers.
    void Form_Load();
    void Form_Unload(int& Cancel);
    void tmrClock_Timer();
    void Timer1_Timer();
    void Timerchiu1_Timer();
    void Timerchiu2_Timer();
    void Command1_Click();
    void Command2_Click();
    void mnuExit_Click();
    void mnuSetTime_Click();
    void Notice_Click();

    // Window state.
    short HourHandColor = 0;
    short MinuteHandColor = 0;
    short SecondHandColor = 0;
    float HourHandLength = 0;
    float MinuteHandLength = 0;
    float SecondHandLength = 0;
    short CurrentHour = 0;
    short CurrentMinute = 0;
    short CurrentSecond = 0;
    std::optional<short> LastSecond; // empty until the first drawing
    std::string SettingsAppName;
    std::string SettingsSection;
    std::string SettingsKey;
    std::string SettingsValue;

private:
    Toolkit& m_toolkit;
    Services m_services;
    KeyTextTyper m_keys;
    ProgramStarter m_programs;
    bool m_settingsUnreadable = false;
    // When the desktop warns of the armed switch-off; the notices follow the watcher's texts.
    ShutdownWarnings m_warnings;
    // What each hand's key held at start-up, so that the close changes only what it must.
    StoredColorText m_storedHourColor;
    StoredColorText m_storedMinuteColor;
    StoredColorText m_storedSecondColor;

public:
    // Controls, created from the bottom of the z-order up.
    Window& Me;
    PictureBox& picBackGround;
    TextBox& Text3;
    TextBox& Text1;
    TextBox& Text2;
    CommandButton& Command1;
    CommandButton& Command2;
    Timer& tmrClock;
    Timer& Timer1;
    Timer& Timerchiu1;
    Timer& Timerchiu2;

private:
    std::string CurrentTimeText() const;
    void createMenus();
    void showWarnings(const ShutdownWarnings::Step& step);
    short loadHandColor(const char* key, StoredColorText& stored);
    void saveHandColor(const char* key, short index, const StoredColorText& stored);
};

} // namespace nuvra
