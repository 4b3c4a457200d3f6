#pragma once

#include "core/shutdown_action.h"
#include "platform/toolkit/control_design.h"

namespace nuvra::design {

// The window's design values, in twips, as the controls are laid out over the dial picture.
WindowDesign window();
PictureBoxDesign dial();
TextBoxDesign shutdownTimeBox();
TextBoxDesign promptBox();
CommandButtonDesign armButton();
CommandButtonDesign disarmButton();
TimerDesign clockTimer();
// `watchedMinute` tells the watcher which minute of the day it waits for.
TimerDesign shutdownWatcher(std::function<std::optional<int>()> watchedMinute);
TimerDesign closingStageTimer();
TimerDesign powerOffStageTimer();
TimerDesign sleepRetryTimer();
MenuDesign fileMenu();
MenuItemDesign exitItem();
MenuDesign optionsMenu();
MenuItemDesign setTimeItem();
MenuItemDesign actionMenu();
// "Ogni giorno": the armed time kept and armed again every day.
MenuItemDesign dailyItem();
// The radio item of the Azione submenu that chooses `action`.
MenuItemDesign actionItem(ShutdownAction action);
// Opzioni › Avvia all'accesso, checked while the session starts the program at login.
MenuItemDesign loginStartItem();

inline constexpr const char* TabOrder[] = {"shutdownTimeBox", "dial", "promptBox", "armButton",
                                           "disarmButton"};

} // namespace nuvra::design
