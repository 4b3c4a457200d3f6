#pragma once

// The Qt Widgets binding of the toolkit: one main window with a menu bar, a picture box, text
// boxes, color buttons and timers, laid out in twips at 15 to the device-independent pixel.
// Needs a QApplication to exist. Supports any Qt platform (xcb, wayland, offscreen); the window
// manager decides whether minimising shows anything.

#include "platform/clock.h"
#include "platform/handler_dispatch.h"
#include "platform/timer_pacer.h"
#include "platform/toolkit.h"
#include "qt_wake_alarm.h"

#include <QScreen>
#include <map>
#include <memory>
#include <vector>

namespace nuvra::qt {

class QtWindow;
class QtPictureBox;
class QtMenus;

class QtScreen : public Screen {
public:
    float width() const override;
    float height() const override;
};

class QtToolkit : public Toolkit {
public:
    // The clock is the one the handlers read: the clock and the watcher are paced by it.
    explicit QtToolkit(const Clock& clock);
    ~QtToolkit() override;

    Window& createWindow(const WindowDesign& design, Handler load, UnloadHandler unload) override;
    PictureBox& createPictureBox(const PictureBoxDesign& design) override;
    TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                           Handler changed) override;
    CommandButton& createCommandButton(const CommandButtonDesign& design, Handler click) override;
    Timer& createTimer(const TimerDesign& design, Handler tick) override;
    Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) override;
    void setTabOrder(const std::vector<std::string>& names) override;
    const Screen& screen() const override { return m_screen; }
    bool eventsWaiting() const override { return m_dispatch.requestsWaiting(); }
    int run() override;

    // Runs the load handler and shows the window, without entering the event loop; false when
    // the load failed. run() does this first.
    bool load();

    // The wall clock was set: the paced timers run at once, so the change is drawn and watched.
    void wallClockChanged() { m_pacer.runAllNow(); }

    // For tests: whether any paced timer is aimed, so the program will wake by itself.
    bool pacerIsWaiting() const { return m_pacer.waiting(); }

    // Where answers to the window from outside it (a notice's) run, like its own events.
    HandlerDispatch& dispatch() { return m_dispatch; }

    // For tests and the key typer: the widgets behind the controls.
    QWidget* mainWidget() const;
    QWidget* widgetNamed(const std::string& name) const;

private:
    std::function<void()> dispatcher(Handler handler);
    std::function<void()> tickDispatcher(Handler tick);

    HandlerDispatch m_dispatch;
    QtWakeAlarm m_alarm;
    TimerPacer m_pacer;
    QtScreen m_screen;
    std::unique_ptr<QtWindow> m_window;
    Handler m_load;
    bool m_loaded = false;
    std::vector<std::unique_ptr<PictureBox>> m_pictures;
    std::vector<std::unique_ptr<TextBox>> m_textBoxes;
    std::vector<std::unique_ptr<CommandButton>> m_buttons;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::unique_ptr<QtMenus> m_menus;
    std::map<std::string, QWidget*> m_widgets;
    std::vector<std::string> m_tabOrder;
};

} // namespace nuvra::qt
