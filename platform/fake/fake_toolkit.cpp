/*
 * Runs the program under test in virtual time. FakeToolkit builds fake controls and keeps them so
 * tests can reach them by name, and advance takes the place of an event loop by stepping virtual
 * time from one due event to the next. Paced timers ring through the pacer's alarm, while interval
 * timers are FakeTimers kept in m_timers. click and chooseMenu stand for user input and do nothing
 * once the window is closed.
 */
#include "fake_toolkit.h"

#include "platform/services/platform_error.h"

namespace nuvra::fake {

// Parts is built before the PacedToolkit base, which takes references to its members. m_parts then
// owns it, and the heap keeps those references valid.
FakeToolkit::FakeToolkit(VirtualTime& time) : FakeToolkit(time, std::make_unique<Parts>(time)) {}

FakeToolkit::FakeToolkit(VirtualTime& time, std::unique_ptr<Parts> parts)
    : PacedToolkit(parts->wallClock, parts->alarm, parts->errors, parts->steadyClock), m_time(time),
      m_parts(std::move(parts)), m_alarm(m_parts->alarm), m_errors(m_parts->errors) {
    // A clock set by hand is seen at once, as a real desktop tells the program.
    m_time.onWallClockSet([this] { wallClockChanged(); });
}

FakeToolkit::~FakeToolkit() = default;

Window& FakeToolkit::createWindow(const WindowDesign& design, Handler load, Handler unload) {
    // Only one window is kept, so a second createWindow destroys the earlier FakeWindow.
    m_window = std::make_unique<FakeWindow>(design, std::move(unload), dispatch());
    // Minimised, the clock needs no ticks; shown again, it is brought up to date at once.
    m_window->onStateChange([this] { windowStateChanged(); });
    adoptWindow(*m_window, std::move(load));
    return *m_window;
}

PictureBox& FakeToolkit::createPictureBox(const PictureBoxDesign& design) {
    m_pictures.push_back(std::make_unique<FakePictureBox>(design));
    return *m_pictures.back();
}

TextBox& FakeToolkit::createTextBox(const TextBoxDesign& design, PictureBox*, Handler changed) {
    m_textBoxes.push_back(std::make_unique<FakeTextBox>(design));
    FakeTextBox* box = m_textBoxes.back().get();
    if (changed.run)
        box->onChange(changeHandler(std::move(changed)));
    return *box;
}

CommandButton& FakeToolkit::createCommandButton(const CommandButtonDesign& design, Handler click) {
    m_buttons.push_back(std::make_unique<FakeCommandButton>(design));
    // Buttons are reached by design name, and a later button with the same name replaces the
    // earlier entry.
    m_clickables[design.name] = {std::move(click), m_buttons.back().get()};
    return *m_buttons.back();
}

Timer& FakeToolkit::createIntervalTimer(const TimerDesign& design, std::function<void()> tick) {
    m_timers.push_back(
        std::make_unique<FakeTimer>(design, Handler{design.name, std::move(tick)}, m_time));
    return *m_timers.back();
}

Menu& FakeToolkit::addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries,
                           Handler opening) {
    return m_menus.add(menu, std::move(entries), std::move(opening));
}

void FakeToolkit::setTabOrder(const std::vector<std::string>& names) {
    m_tabOrder = names;
}

const Screen& FakeToolkit::screen() const {
    return m_screen;
}

int FakeToolkit::run() {
    // Returns 0 when load succeeds and 1 otherwise. No loop runs here, and tests move time on with
    // advance.
    return load() ? 0 : 1;
}

void FakeToolkit::setScreenSize(float widthTwips, float heightTwips) {
    m_screen.setSize(widthTwips, heightTwips);
}

bool FakeToolkit::closed() const {
    return m_window && m_window->closed();
}

void FakeToolkit::advance(std::int64_t ms) {
    const std::int64_t until = m_time.elapsedMs() + ms;
    // Each pass runs only the earliest event due by `until` and then looks again, because a
    // handler may enable, disable or reschedule timers. With the alarm and a timer both due at
    // 1000, the alarm rings first and the timer runs on the next pass.
    for (;;) {
        if (closed())
            break;
        // The earliest due; of an interval timer and the pacer's alarm due together, the paced
        // timers first, as they are created first and a real event loop runs them in that order.
        FakeTimer* next = nullptr;
        for (auto& timer : m_timers)
            if (timer->enabled() && timer->nextDueMs() && *timer->nextDueMs() <= until &&
                (!next || *timer->nextDueMs() < *next->nextDueMs()))
                next = timer.get();
        const auto alarm = m_alarm.dueMs;
        if (alarm && *alarm <= until && (!next || *alarm <= *next->nextDueMs())) {
            // Taking the max keeps time from going backward when the alarm was due at a moment
            // already past.
            m_time.setElapsedMs(std::max(*alarm, m_time.elapsedMs()));
            m_alarm.cancel();
            pacer().alarmRang();
            continue;
        }
        if (!next)
            break;
        // With a 1000 ms interval due at 1000, advance(3500) runs the timer at 1000, 2000 and
        // 3000, then leaves time at 3500.
        m_time.setElapsedMs(*next->nextDueMs());
        next->fired();
        next->handler().run();
    }
    m_time.setElapsedMs(until);
}

void FakeToolkit::click(const std::string& buttonName) {
    const auto it = m_clickables.find(buttonName);
    if (it == m_clickables.end())
        throw PlatformError("no control named " + buttonName);
    // A hidden button can be neither seen nor clicked.
    if (closed() || (it->second.button && !it->second.button->visible()))
        return;
    // Dispatches the handler, then reports the control name to the observer if a test set one.
    runHandler(it->second.handler, buttonName);
}

void FakeToolkit::runHandler(const Handler& handler, const std::string& controlName) {
    dispatch().run(handler);
    if (m_observer)
        m_observer(controlName);
}

void FakeToolkit::chooseMenu(const std::string& itemName) {
    // An unknown item throws only while the window is open, and a greyed item is ignored without
    // error.
    if (!closed() && !m_menus.choose(itemName))
        throw PlatformError("no menu item named " + itemName);
}

void FakeToolkit::clickWindowCloseButton() {
    // Runs the unload handler. Once it is done, closed() is true, which stops advance, click and
    // chooseMenu.
    if (m_window)
        m_window->unload();
}

} // namespace nuvra::fake
