#pragma once

#include "core/palette.h"
#include "core/timer_schedule.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nuvra {

// Design values of the window and its controls, in twips (15 to a device-independent pixel).
struct TwipsRect {
    float left = 0, top = 0, width = 0, height = 0;
};

struct FontDesign {
    std::string family; // wanted family; bindings fall back to a metric-compatible sans
    double pointSize = 8.25;
    int weight = 700;
};

struct WindowDesign {
    std::string caption;
    FontDesign font;
};

struct TextBoxDesign {
    std::string name;
    TwipsRect rect;
    std::string text;
    int maxLength = 0; // 0: no limit
    Color backColor = systemColor(SysWindowBackground);
    Color foreColor = systemColor(SysWindowText);
    FontDesign font;
};

struct CommandButtonDesign {
    std::string name;
    TwipsRect rect;
    std::string caption;
    Color backColor = 0;
    bool visible = true;
    FontDesign font;
    std::string toolTip; // shown while the pointer rests on the button; none when empty
};

struct PictureBoxDesign {
    std::string name;
    TwipsRect rect;
    std::string picture; // resource name of the image shown
    int borderPixels = 2;
};

struct TimerDesign {
    std::string name;
    int intervalMs = 0;
    bool enabled = false;
    TimerPace pace = TimerPace::Interval;
    // TimerPace::ShutdownWatch: the minute of the day the watcher waits for, if any.
    std::function<std::optional<int>()> watchedMinute;
    // TimerPace::Due: how long from the clock's reading until the timer is due, if it is.
    std::function<std::optional<std::int64_t>(const LocalDateTime&)> msUntilDue;
};

struct MenuDesign {
    std::string name;
    std::string caption; // "&" marks the access key
};

struct MenuItemDesign {
    std::string name;
    std::string caption; // "&" marks the access key
    // One of a group of choices, the consecutive radio items of a menu: the chosen one is
    // checked and the others cleared, before its handler runs.
    bool radio = false;
    // On or off by itself (not with radio): choosing it turns its check mark over before its
    // handler runs, which reads the mark as what the user asked for.
    bool checkable = false;
};

} // namespace nuvra
