#pragma once

// The Qt Widgets binding of the toolkit: one main window with a menu bar, a picture box, text
// boxes, color buttons and timers, laid out in twips at 15 to the device-independent pixel.
// Needs a QApplication to exist. Supports any Qt platform (xcb, wayland, offscreen); the window
// manager decides whether minimising shows anything.

#include "platform/runtime/paced_toolkit.h"
#include "platform/services/clock.h"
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

class QtToolkit : public PacedToolkit {
public:
    // The clock is the one the handlers read: the clock and the watcher are paced by it.
    explicit QtToolkit(const Clock& clock);
    ~QtToolkit() override;

    Window& createWindow(const WindowDesign& design, Handler load, Handler unload) override;
    PictureBox& createPictureBox(const PictureBoxDesign& design) override;
    TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                           Handler changed) override;
    CommandButton& createCommandButton(const CommandButtonDesign& design, Handler click) override;
    Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) override;
    void setTabOrder(const std::vector<std::string>& names) override;
    const Screen& screen() const override { return m_screen; }
    int run() override;

    // nuvra-hands, to turn the dial's hands while the window sleeps. It reads the system's
    // clock, so only for a toolkit whose clock is the system's; before the window is made.
    void setHandsProgram(const std::string& program) { m_handsProgram = program; }

    // For tests and the key typer: the widgets behind the controls.
    QWidget* mainWidget() const;
    QWidget* widgetNamed(const std::string& name) const;

protected:
    Timer& createIntervalTimer(const TimerDesign& design, std::function<void()> tick) override;
    bool hasWindow() const override { return m_window != nullptr; }
    void showWindow() override;
    void clockChanged() override;

private:
    // The window went out of sight or came back: the timers and the turning hands hear it.
    void sightChanged();

    const Clock& m_clock;
    std::string m_handsProgram;
    QtWakeAlarm m_alarm;
    QtScreen m_screen;
    std::unique_ptr<QtWindow> m_window;
    std::vector<std::unique_ptr<PictureBox>> m_pictures;
    std::vector<QtPictureBox*> m_pictureBoxes; // the same boxes, as the binding's own
    std::vector<std::unique_ptr<TextBox>> m_textBoxes;
    std::vector<std::unique_ptr<CommandButton>> m_buttons;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::unique_ptr<QtMenus> m_menus;
    std::map<std::string, QWidget*> m_widgets;
    std::vector<std::string> m_tabOrder;
};

} // namespace nuvra::qt
