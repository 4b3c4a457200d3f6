#pragma once

// A toolkit that runs the window's handlers in virtual time, with no display: a test builds the
// window on it, starts it, then advances the time and reads back the controls and the trace.
// Supports everything the window uses; paints nothing.

#include "fake_controls.h"
#include "fake_menus.h"
#include "platform/runtime/paced_toolkit.h"
#include "virtual_time.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nuvra::fake {

class FakeToolkit : public PacedToolkit {
public:
    explicit FakeToolkit(VirtualTime& time);
    ~FakeToolkit() override;

    Window& createWindow(const WindowDesign& design, Handler load, Handler unload) override;
    PictureBox& createPictureBox(const PictureBoxDesign& design) override;
    TextBox& createTextBox(const TextBoxDesign& design, PictureBox* container,
                           Handler changed) override;
    CommandButton& createCommandButton(const CommandButtonDesign& design, Handler click) override;
    Menu& addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) override;
    void setTabOrder(const std::vector<std::string>& names) override;
    const Screen& screen() const override;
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
    // Where outside answers to the window (a notice's) run, so their failures show above.
    HandlerDispatch& handlerDispatch() { return dispatch(); }
    const std::vector<std::string>& tabOrder() const { return m_tabOrder; }
    std::vector<std::string> menuCaptions() const { return m_menus.captions(); }
    // Called after every handler the toolkit dispatches, with the name of its timer, button or
    // menu item.
    void setObserver(std::function<void(const std::string&)> observer) {
        m_observer = std::move(observer);
    }

protected:
    Timer& createIntervalTimer(const TimerDesign& design, std::function<void()> tick) override;
    bool hasWindow() const override { return m_window != nullptr; }
    void showWindow() override { m_shown = true; }
    void ticked(const std::string& timerName) override {
        if (m_observer)
            m_observer(timerName);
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

    // Made before the toolkit's shared part, which keeps them.
    struct Parts {
        explicit Parts(VirtualTime& time) : wallClock(time), steadyClock(time), alarm(time) {}
        VirtualWallClock wallClock;
        VirtualSteadyClock steadyClock;
        VirtualAlarm alarm;
        std::ostringstream errors;
    };
    FakeToolkit(VirtualTime& time, std::unique_ptr<Parts> parts);

    VirtualTime& m_time;
    std::unique_ptr<Parts> m_parts;
    VirtualAlarm& m_alarm;
    std::ostringstream& m_errors;
    std::unique_ptr<FakeWindow> m_window;
    std::vector<std::unique_ptr<PictureBox>> m_pictures;
    std::vector<std::unique_ptr<FakeTextBox>> m_textBoxes;
    std::vector<std::unique_ptr<CommandButton>> m_buttons;
    std::vector<std::unique_ptr<FakeTimer>> m_timers;
    std::map<std::string, Clickable> m_clickables;
    FakeMenus m_menus{
        [this](const Handler& handler, const std::string& name) { runHandler(handler, name); }};
    std::vector<std::string> m_tabOrder;
    FakeScreen m_screen;
    bool m_shown = false;
    std::function<void(const std::string&)> m_observer;

    // A click's or a menu's handler, through the dispatch, then the observer told.
    void runHandler(const Handler& handler, const std::string& controlName);
};

} // namespace nuvra::fake
