#include "clock_window_design.h"

#include "core/italian_texts.h"
#include "core/shutdown_timer.h"
#include "nuvra_project.h"

namespace nuvra::design {

namespace {

constexpr const char* SansSerif = "MS Sans Serif";

FontDesign windowFont() {
    return {SansSerif, 8.25, 700};
}

} // namespace

WindowDesign window() {
    return {"Nuvra " NUVRA_VERSION_MAJOR_MINOR " ", windowFont()};
}

PictureBoxDesign dial() {
    return {"dial", {960, 480, 6060, 7890}, ":/nuvra/dial.gif", 2};
}

TextBoxDesign shutdownTimeBox() {
    return {"shutdownTimeBox",
            {3720, 120, 1095, 555},
            "22:00",
            5,
            systemColor(SysWindowText),
            systemColor(SysHighlightText),
            {SansSerif, 18, 700}};
}

TextBoxDesign promptBox() {
    return {"promptBox",
            {120, 240, 3615, 495},
            text::ShutdownTimePrompt,
            0,
            systemColor(SysWindowText),
            systemColor(SysWindowBackground),
            {SansSerif, 9.75, 700}};
}

CommandButtonDesign armButton() {
    return {"armButton", {4920, 120, 855, 495}, text::Arm, Green, true, windowFont()};
}

CommandButtonDesign disarmButton() {
    return {"disarmButton", {4920, 120, 975, 495}, text::Disarm, Red, false, windowFont()};
}

// The clock and the watcher wake only when their handlers could see something new, no later
// than their intervals would have: the clock once a second, the watcher at the boundaries where
// its comparison can change and every 20 ms only inside the matching minute.
TimerDesign clockTimer() {
    return {"clockTimer", 100, true, TimerPace::ClockSecond, {}};
}
TimerDesign shutdownWatcher(std::function<std::optional<int>()> watchedMinute) {
    return {"shutdownWatcher", 20, false, TimerPace::ShutdownWatch, std::move(watchedMinute)};
}
TimerDesign closingStageTimer() {
    return {"closingStageTimer", 500, false, TimerPace::Interval, {}};
}
TimerDesign powerOffStageTimer() {
    return {"powerOffStageTimer", 500, false, TimerPace::Interval, {}};
}
TimerDesign sleepRetryTimer() {
    return {"sleepRetryTimer", SleepRetryIntervalMs, false, TimerPace::Interval, {}};
}

MenuDesign fileMenu() {
    return {"fileMenu", text::FileMenu};
}
MenuItemDesign exitItem() {
    return {"exitItem", text::ExitItem, false};
}
MenuDesign optionsMenu() {
    return {"optionsMenu", text::OptionsMenu};
}
MenuItemDesign setTimeItem() {
    return {"setTimeItem", text::SetTimeItem, false};
}
MenuItemDesign actionMenu() {
    return {"actionMenu", text::ActionMenu, false};
}
MenuItemDesign actionItem(ShutdownAction action) {
    return {std::string(storedActionName(action)) + "Item", text::actionItem(action), true};
}

} // namespace nuvra::design
