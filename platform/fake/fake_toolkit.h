#pragma once

// A toolkit that runs the window's handlers in virtual time, with no display: a test builds the
// window on it, starts it, then advances the time and reads back the controls and the trace.
// Supports everything the window uses; paints nothing.

#include "fake_controls.h"
#include "fake_menus.h"
#include "platform/handler_dispatch.h"
#include "platform/timer_pacer.h"
#include "platform/toolkit.h"
#include "virtual_time.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nuvra::fake {

class FakeToolkit : public Toolkit {
public:
    explicit FakeToolkit(VirtualTime& time);
    ~FakeToolkit() override;

    Window& createWindow(const WindowDesign& design, Handler load, UnloadHandler unload) override;
    PictureBox& createPictureBox(const PictureBoxDesign& design) override;
    TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                           Handler changed) override;
    CommandButton& createCommandButton(const CommandButtonDesign& design, Handler click) override;
    Timer& createTimer(const TimerDesign& design, Handler tick) override;
    Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) override;
    void setTabOrder(const std::vector<std::string>& names) override;
    const Screen& screen() const override;
    bool eventsWaiting() const override { return m_dispatch.requestsWaiting(); }
    int run() override; // runs the load handler and "shows" the window, then returns

    // Test controls.
    void setScreenSize(float widthTwips, float heightTwips);
    // Runs every timer event due up to now + ms, in time order, each through the dispatch.
    void advance(std::int64_t ms);
    void click(const std::string& buttonName);
    // As a user would: opens the item's menu, then chooses the item unless it is greyed.
    void chooseMenu(const std::string& itemName);
    void openMenu(const std::string& menuName) { m_menus.open(menuName); }
    const Menu& menus() const { return m_menus; }
    void clickWindowCloseButton();
    bool closed() const;
    bool shown() const { return m_shown; }
    std::string failures() const { return m_errors.str(); }
    bool pacerIsWaiting() const { return m_pacer.waiting(); }
    // Where outside answers to the window (a notice's) run, so their failures show above.
    HandlerDispatch& handlerDispatch() { return m_dispatch; }
    const std::vector<std::string>& tabOrder() const { return m_tabOrder; }
    std::vector<std::string> menuCaptions() const { return m_menus.captions(); }
    // Called after every handler the toolkit dispatches, with the name of its timer, button or
    // menu item.
    void setObserver(std::function<void(const std::string&)> observer) {
        m_observer = std::move(observer);
    }

private:
    struct Clickable {
        Handler handler;
        CommandButton* button = nullptr;
    };

    // The real pacer, its waits measured and its alarm kept in virtual time.
    struct VirtualSteadyClock : SteadyClock {
        explicit VirtualSteadyClock(const VirtualTime& t) : time(t) {}
        Moment now() const override { return Moment(std::chrono::milliseconds(time.elapsedMs())); }
        const VirtualTime& time;
    };
    struct VirtualAlarm : WakeAlarm {
        explicit VirtualAlarm(const VirtualTime& t) : time(t) {}
        void set(std::chrono::milliseconds delay) override {
            dueMs = time.elapsedMs() + delay.count();
        }
        void cancel() override { dueMs.reset(); }
        bool isSet() const override { return dueMs.has_value(); }
        const VirtualTime& time;
        std::optional<std::int64_t> dueMs;
    };

    VirtualTime& m_time;
    VirtualWallClock m_wallClock{m_time};
    VirtualSteadyClock m_steadyClock{m_time};
    VirtualAlarm m_alarm{m_time};
    TimerPacer m_pacer{m_wallClock, m_alarm, m_steadyClock};
    std::ostringstream m_errors;
    HandlerDispatch m_dispatch{m_errors};
    std::unique_ptr<FakeWindow> m_window;
    Handler m_load;
    std::vector<std::unique_ptr<PictureBox>> m_pictures;
    std::vector<std::unique_ptr<FakeTextBox>> m_textBoxes;
    std::vector<std::unique_ptr<CommandButton>> m_buttons;
    std::vector<std::unique_ptr<FakeTimer>> m_timers;
    std::map<std::string, Clickable> m_clickables;
    FakeMenus m_menus{
        [this](const Handler& handler, const std::string& name) { dispatch(handler, name); }};
    std::vector<std::string> m_tabOrder;
    FakeScreen m_screen;
    bool m_shown = false;
    std::function<void(const std::string&)> m_observer;

    void dispatch(const Handler& handler, const std::string& controlName, bool tick = false);
};

} // namespace nuvra::fake
