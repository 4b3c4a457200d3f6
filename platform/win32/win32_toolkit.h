#pragma once

// The Win32 binding of the toolkit: one main window with a menu bar, a picture box, text
// boxes, color buttons and timers, laid out in twips at the window's dots per inch.

#include "message_wait.h"
#include "message_window.h"
#include "platform/runtime/paced_toolkit.h"
#include "platform/services/clock.h"
#include "win32_screen.h"
#include "win32_wake_alarm.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <windows.h>

namespace nuvra::win32 {

class Win32Window;
class Win32PictureBox;
class Win32TextBox;
class Win32CommandButton;

class Win32Toolkit : public PacedToolkit {
public:
    // The clock is the one the handlers read: the clock and the watcher are paced by it.
    explicit Win32Toolkit(const Clock& clock);
    ~Win32Toolkit() override;

    Window& createWindow(const WindowDesign& design, Handler load, Handler unload) override;
    PictureBox& createPictureBox(const PictureBoxDesign& design) override;
    TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                           Handler changed) override;
    CommandButton& createCommandButton(const CommandButtonDesign& design, Handler click) override;
    Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) override;
    void setTabOrder(const std::vector<std::string>& names) override;
    const Screen& screen() const override { return m_screen; }
    // Loads, then handles messages until the window has closed.
    int run() override;
    // Handles the messages that are waiting, as run() does; false once the window has closed.
    bool processPendingMessages();
    // Handles messages as run() does, waiting for them, until the wait is over, it ends before
    // the next message, `timeout` has passed, or the thread is told to quit. A box of the
    // program's own that is open meanwhile gets its Tab, Enter and Esc, as its own loop gives it.
    void handleMessagesDuring(MessageWait& wait, std::chrono::milliseconds timeout);

    // The main window, for the dialogs it owns; none before it is created.
    HWND mainWindow() const;
    // For tests: the window of a control by its name; none for an unknown name.
    HWND controlNamed(const std::string& name) const;

protected:
    Timer& createIntervalTimer(const TimerDesign& design, std::function<void()> tick) override;
    bool hasWindow() const override { return m_window != nullptr; }
    void showWindow() override;

private:
    Win32Window& window() const;
    void place(HWND control, const std::string& name);
    void closed();
    void dpiChanged();
    void handle(MSG& message);

    MessageWindow m_messages;
    Win32WakeAlarm m_alarm;
    Win32Screen m_screen;
    std::unique_ptr<Win32Window> m_window;
    bool m_closed = false;
    std::vector<std::unique_ptr<Win32PictureBox>> m_pictures;
    std::vector<std::unique_ptr<Win32TextBox>> m_textBoxes;
    std::vector<std::unique_ptr<Win32CommandButton>> m_buttons;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::map<std::string, HWND> m_controls;
};

} // namespace nuvra::win32
