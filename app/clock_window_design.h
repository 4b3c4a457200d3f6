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
// `due` tells the idle check, and the final minute after a program's end or the user's idleness,
// how long until they next look.
TimerDesign idleCheckTimer(std::function<std::optional<std::int64_t>(const LocalDateTime&)> due);
TimerDesign finalMinuteTimer(std::function<std::optional<std::int64_t>(const LocalDateTime&)> due);
MenuDesign fileMenu();
MenuItemDesign exitItem();
MenuDesign optionsMenu();
MenuItemDesign setTimeItem();
MenuItemDesign actionMenu();
// "Quando termina un programma...": armed for the end of one of the user's programs.
MenuItemDesign programEndItem();
// "Dopo N minuti di inattività...": armed for the user's idleness.
MenuItemDesign idleItem();
// "Ogni giorno": the armed time kept and armed again every day.
MenuItemDesign dailyItem();
// The radio item of the Azione submenu that chooses `action`.
MenuItemDesign actionItem(ShutdownAction action);
// Opzioni › Avvia all'accesso, checked while the session starts the program at login.
MenuItemDesign loginStartItem();

inline constexpr const char* TabOrder[] = {"shutdownTimeBox", "dial", "promptBox", "armButton",
                                           "disarmButton"};

} // namespace nuvra::design
