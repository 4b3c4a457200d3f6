#pragma once

// The Win32 binding of the toolkit: one main window with a menu bar, a picture box, text
// boxes, color buttons and timers, laid out in twips at the window's dots per inch.

#include "message_wait.h"
#include "message_window.h"
#include "platform/clock.h"
#include "platform/handler_dispatch.h"
#include "platform/timer_pacer.h"
#include "platform/toolkit.h"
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

class Win32Toolkit : public Toolkit {
public:
    // The clock is the one the handlers read: the clock and the watcher are paced by it.
    explicit Win32Toolkit(const Clock& clock);
    ~Win32Toolkit() override;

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
    // Loads, then handles messages until the window has closed.
    int run() override;

    // Runs the load handler and shows the window, without handling messages; false when the
    // load failed. run() does this first.
    bool load();
    // Handles the messages that are waiting, as run() does; false once the window has closed.
    bool processPendingMessages();
    // Handles messages as run() does, waiting for them, until the wait is over, it ends before
    // the next message, `timeout` has passed, or the thread is told to quit. A box of the
    // program's own that is open meanwhile gets its Tab, Enter and Esc, as its own loop gives it.
    void handleMessagesDuring(MessageWait& wait, std::chrono::milliseconds timeout);

    // Where the handlers of the window's other ways in (the notification-area icon) run.
    HandlerDispatch& dispatch() { return m_dispatch; }
    // The main window, for the dialogs it owns; none before it is created.
    HWND mainWindow() const;
    // For tests: the window of a control by its name; none for an unknown name.
    HWND controlNamed(const std::string& name) const;
    // For tests: whether any paced timer is aimed, so the program will wake by itself.
    bool pacerIsWaiting() const { return m_pacer.waiting(); }

private:
    Win32Window& window() const;
    std::function<void()> dispatcher(Handler handler);
    std::function<void()> tickDispatcher(Handler tick);
    void place(HWND control, const std::string& name);
    void closed();
    void dpiChanged();
    void handle(MSG& message);

    HandlerDispatch m_dispatch;
    MessageWindow m_messages;
    Win32WakeAlarm m_alarm;
    TimerPacer m_pacer;
    Win32Screen m_screen;
    std::unique_ptr<Win32Window> m_window;
    Handler m_load;
    bool m_loaded = false;
    bool m_closed = false;
    std::vector<std::unique_ptr<Win32PictureBox>> m_pictures;
    std::vector<std::unique_ptr<Win32TextBox>> m_textBoxes;
    std::vector<std::unique_ptr<Win32CommandButton>> m_buttons;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::map<std::string, HWND> m_controls;
};

} // namespace nuvra::win32
