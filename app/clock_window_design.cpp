/*
 * Gives the design values for the clock window's controls, timers and menus as plain structures
 * that the toolkit builds them from. Positions and sizes are in twips over the dial picture, and
 * captions come from the Italian texts. The window caption carries the project's major and minor
 * version. Timers that follow the shutdown timer take callbacks rather than fixed values: the
 * watcher asks which minute it waits for, and the idle check and final minute ask how long until
 * they are due. The window later uses the menu item names to check, grey and read those items.
 */
#include "clock_window_design.h"

#include "core/italian_texts.h"
#include "core/shutdown_timer.h"
#include "nuvra_project.h"

namespace nuvra::design {

namespace {

constexpr const char* SansSerif = "MS Sans Serif";

// This font is shared by the window and both buttons; the time box and the prompt use larger sizes
// of the same family.
FontDesign windowFont() {
    return {.family = SansSerif, .pointSize = 8.25, .weight = 700};
}

} // namespace

WindowDesign window() {
    // String-literal concatenation places the version macro inside the caption, which ends with a
    // space.
    return {.caption = "Nuvra " NUVRA_VERSION_MAJOR_MINOR " ", .font = windowFont()};
}

PictureBoxDesign dial() {
    return {.name = "dial",
            .rect = {960, 480, 6060, 7890},
            .picture = ":/nuvra/dial.png",
            .borderPixels = 2};
}

TextBoxDesign shutdownTimeBox() {
    // Five characters fit HH:MM exactly; onLoad replaces the design text with the current time.
    return {.name = "shutdownTimeBox",
            .rect = {3720, 120, 1095, 555},
            .text = "22:00",
            .maxLength = 5,
            .backColor = systemColor(SysWindowText),
            .foreColor = systemColor(SysHighlightText),
            .font = {.family = SansSerif, .pointSize = 18, .weight = 700}};
}

TextBoxDesign promptBox() {
    return {.name = "promptBox",
            .rect = {120, 240, 3615, 495},
            .text = text::ShutdownTimePrompt,
            .maxLength = 0,
            .backColor = systemColor(SysWindowText),
            .foreColor = systemColor(SysWindowBackground),
            .font = {.family = SansSerif, .pointSize = 9.75, .weight = 700}};
}

// Both buttons share the same top-left corner; only arm starts visible, so just one shows at
// start.
CommandButtonDesign armButton() {
    return {.name = "armButton",
            .rect = {4920, 120, 855, 495},
            .caption = text::Arm,
            .backColor = Green,
            .visible = true,
            .font = windowFont(),
            .toolTip = {}};
}

CommandButtonDesign disarmButton() {
    return {.name = "disarmButton",
            .rect = {4920, 120, 975, 495},
            .caption = text::Disarm,
            .backColor = Red,
            .visible = false,
            .font = windowFont(),
            .toolTip = text::DisarmToolTip};
}

// The clock and the watcher wake only when their handlers could see something new, no later
// than their intervals would have: the clock once a second, the watcher at the boundaries where
// its comparison can change and every 20 ms only inside the matching minute.
TimerDesign clockTimer() {
    return {.name = "clockTimer",
            .intervalMs = 100,
            .enabled = true,
            .pace = TimerPace::ClockSecond,
            .watchedMinute = {},
            .msUntilDue = {}};
}
TimerDesign shutdownWatcher(std::function<std::optional<int>()> watchedMinute) {
    return {.name = "shutdownWatcher",
            .intervalMs = 20,
            .enabled = false,
            .pace = TimerPace::ShutdownWatch,
            .watchedMinute = std::move(watchedMinute),
            .msUntilDue = {}};
}
// Both stage timers start disabled and tick every 500 ms once they are enabled.
TimerDesign closingStageTimer() {
    return {.name = "closingStageTimer",
            .intervalMs = 500,
            .enabled = false,
            .pace = TimerPace::Interval,
            .watchedMinute = {},
            .msUntilDue = {}};
}
TimerDesign powerOffStageTimer() {
    return {.name = "powerOffStageTimer",
            .intervalMs = 500,
            .enabled = false,
            .pace = TimerPace::Interval,
            .watchedMinute = {},
            .msUntilDue = {}};
}
// This interval comes from the shutdown code's SleepRetryIntervalMs, so the retry pace is set in
// one place.
TimerDesign sleepRetryTimer() {
    return {.name = "sleepRetryTimer",
            .intervalMs = SleepRetryIntervalMs,
            .enabled = false,
            .pace = TimerPace::Interval,
            .watchedMinute = {},
            .msUntilDue = {}};
}

TimerDesign idleCheckTimer(std::function<std::optional<std::int64_t>(const LocalDateTime&)> due) {
    // The interval is 0 under the Due pace, so the wait comes entirely from `due`.
    return {.name = "idleCheckTimer",
            .intervalMs = 0,
            .enabled = false,
            .pace = TimerPace::Due,
            .watchedMinute = {},
            .msUntilDue = std::move(due)};
}
TimerDesign finalMinuteTimer(std::function<std::optional<std::int64_t>(const LocalDateTime&)> due) {
    return {.name = "finalMinuteTimer",
            .intervalMs = 0,
            .enabled = false,
            .pace = TimerPace::Due,
            .watchedMinute = {},
            .msUntilDue = std::move(due)};
}
MenuDesign fileMenu() {
    return {.name = "fileMenu", .caption = text::FileMenu};
}
MenuItemDesign exitItem() {
    return {.name = "exitItem", .caption = text::ExitItem, .radio = false};
}
MenuDesign optionsMenu() {
    return {.name = "optionsMenu", .caption = text::OptionsMenu};
}
MenuItemDesign setTimeItem() {
    return {.name = "setTimeItem", .caption = text::SetTimeItem, .radio = false};
}
MenuItemDesign actionMenu() {
    return {.name = "actionMenu", .caption = text::ActionMenu, .radio = false};
}
MenuItemDesign programEndItem() {
    // This item and the idle one are not checkable, unlike the daily and login-start items, whose
    // marks the window reads back.
    return {.name = "programEndItem",
            .caption = text::ProgramEndItem,
            .radio = false,
            .checkable = false};
}
MenuItemDesign idleItem() {
    return {.name = "idleItem", .caption = text::IdleItem, .radio = false, .checkable = false};
}
MenuItemDesign dailyItem() {
    return {.name = "dailyItem", .caption = text::DailyItem, .radio = false, .checkable = true};
}
MenuItemDesign actionItem(ShutdownAction action) {
    // The name is rebuilt from the action alone, which is how onOptionsMenuOpening finds the radio
    // item to check and the Hibernate item to grey.
    return {.name = std::string(storedActionName(action)) + "Item",
            .caption = text::actionItem(action),
            .radio = true};
}

MenuItemDesign loginStartItem() {
    return {.name = "loginStartItem",
            .caption = text::LoginStartItem,
            .radio = false,
            .checkable = true};
}

} // namespace nuvra::design
