#include "frm_vantor_design.h"

#include "nuvra_project.h"

namespace nuvra::design {

namespace {

constexpr const char* SansSerif = "MS Sans Serif";

FontDesign windowFont() {
    return {SansSerif, 8.25, 700};
}

} // namespace

WindowDesign frmVantor() {
    return {"Nuvra " NUVRA_VERSION_MAJOR_MINOR " ", windowFont()};
}

PictureBoxDesign picBackGround() {
    return {"picBackGround", {960, 480, 6060, 7890}, ":/nuvra/dial.gif", 2};
}

TextBoxDesign Text3() {
    return {"Text3",
            {120, 240, 975, 375},
            "Text3",
            5,
            systemColor(SysWindowBackground),
            systemColor(SysWindowText),
            windowFont()};
}

TextBoxDesign Text1() {
    return {"Text1",
            {3720, 120, 1095, 555},
            "22:00",
            5,
            systemColor(SysWindowText),
            systemColor(SysHighlightText),
            {SansSerif, 18, 700}};
}

TextBoxDesign Text2() {
    return {"Text2",
            {120, 240, 3615, 495},
            "Inserisci l'ora dello spegnimento",
            0,
            systemColor(SysWindowText),
            systemColor(SysWindowBackground),
            {SansSerif, 9.75, 700}};
}

CommandButtonDesign Command1() {
    return {"Command1", {4920, 120, 855, 495}, "Attiva", Green, true, windowFont()};
}

CommandButtonDesign Command2() {
    return {"Command2", {4920, 120, 975, 495}, "Disattiva", Red, false, windowFont()};
}

// The clock and the watcher wake only when their handlers could see something new, no later
// than their intervals would have: the clock once a second, the watcher at the boundaries where
// its comparison can change and every 20 ms only inside the matching minute.
TimerDesign tmrClock() {
    return {"tmrClock", 100, true, TimerPace::ClockSecond, ""};
}
TimerDesign Timer1() {
    return {"Timer1", 20, false, TimerPace::ShutdownWatch, "Text1"};
}
TimerDesign Timerchiu1() {
    return {"Timerchiu1", 500, false, TimerPace::Interval, ""};
}
TimerDesign Timerchiu2() {
    return {"Timerchiu2", 500, false, TimerPace::Interval, ""};
}

MenuDesign mnuFile() {
    return {"mnuFile", "&File"};
}
MenuItemDesign mnuExit() {
    return {"mnuExit", "E&xit"};
}
MenuDesign mnuOption() {
    return {"mnuOption", "&Opzioni"};
}
MenuItemDesign mnuSetTime() {
    return {"mnuSetTime", "&Impostazione ora..."};
}

} // namespace nuvra::design
