#pragma once

#include "command_button.h"
#include "control_design.h"
#include "handler.h"
#include "picture_box.h"
#include "screen.h"
#include "text_box.h"
#include "timer.h"
#include "window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nuvra {

// An item of a menu, or with `submenu` a submenu of items (`click` is then unused).
struct MenuEntry {
    MenuItemDesign item;
    Handler click;
    std::vector<MenuEntry> submenu;
};

// A menu of the window's menu bar. Its items and submenus are found by name, at any depth.
class Menu {
public:
    virtual ~Menu() = default;
    // A greyed item cannot be chosen, nor a greyed submenu opened.
    virtual void setItemEnabled(const std::string& name, bool enabled) = 0;
    virtual bool itemEnabled(const std::string& name) const = 0;
    // Checks a radio item and clears the others of its group.
    virtual void checkRadioItem(const std::string& name) = 0;
    virtual bool itemChecked(const std::string& name) const = 0;
    // Puts a checkable item's mark on or off.
    virtual void setItemChecked(const std::string& name, bool checked) = 0;
};

// Builds the one window and its controls from their design values and runs the event loop.
// Each control created lies over those created before it. Handlers run one at a time on the
// event loop, never one inside another: what comes while a handler waits for the platform waits
// for it to end. A failure thrown by one is reported with the handler's name and the loop goes on.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    virtual Window& createWindow(const WindowDesign& design, Handler load, Handler unload) = 0;
    virtual PictureBox& createPictureBox(const PictureBoxDesign& design) = 0;
    // With a container, the position is relative to the container's inner area. `changed`, if
    // any, runs after each change of the text, typed or set; the paced timers then look at
    // their schedules again at once, since what they wait for may have changed with it.
    virtual TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                                   Handler changed) = 0;
    virtual CommandButton& createCommandButton(const CommandButtonDesign& design,
                                               Handler click) = 0;
    virtual Timer& createTimer(const TimerDesign& design, Handler tick) = 0;
    // `opening`, if any, runs each time the menu is about to open, before its items show, so
    // that it can grey or check them as things stand.
    virtual Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries,
                          Handler opening) = 0;
    // Keyboard order by control name; the first one gets the focus when the window shows.
    virtual void setTabOrder(const std::vector<std::string>& names) = 0;

    virtual const Screen& screen() const = 0;

    // Whether events came while the running handler waited, and wait for it to end.
    virtual bool eventsWaiting() const = 0;

    // Runs the load handler, shows the window and handles events until it is closed.
    virtual int run() = 0;
};

} // namespace nuvra
