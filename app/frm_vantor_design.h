#pragma once

#include "platform/control_design.h"

namespace nuvra::design {

// The window's design values, in twips, as the controls are laid out over the dial picture.
WindowDesign frmVantor();
PictureBoxDesign picBackGround();
TextBoxDesign Text3();
TextBoxDesign Text1();
TextBoxDesign Text2();
CommandButtonDesign Command1();
CommandButtonDesign Command2();
TimerDesign tmrClock();
TimerDesign Timer1();
TimerDesign Timerchiu1();
TimerDesign Timerchiu2();
MenuDesign mnuFile();
MenuItemDesign mnuExit();
MenuDesign mnuOption();
MenuItemDesign mnuSetTime();

inline constexpr const char* TabOrder[] = {"Text1",    "picBackGround", "Text2",
                                           "Command1", "Text3",         "Command2"};

} // namespace nuvra::design
