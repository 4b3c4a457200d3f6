#include "fake_toolkit.h"

#include "platform/platform_error.h"

namespace nuvra::fake {

FakeToolkit::FakeToolkit(VirtualTime& time) : m_time(time) {}

FakeToolkit::~FakeToolkit() = default;

Window& FakeToolkit::createWindow(const WindowDesign& design, Handler load, UnloadHandler unload) {
    m_load = std::move(load);
    m_window = std::make_unique<FakeWindow>(design, std::move(unload), m_dispatch);
    return *m_window;
}

PictureBox& FakeToolkit::createPictureBox(const PictureBoxDesign& design) {
    m_pictures.push_back(std::make_unique<FakePictureBox>(design));
    return *m_pictures.back();
}

TextBox& FakeToolkit::createTextBox(const TextBoxDesign& design, PictureBox*) {
    m_textBoxes.push_back(std::make_unique<FakeTextBox>(design));
    return *m_textBoxes.back();
}

CommandButton& FakeToolkit::createCommandButton(const CommandButtonDesign& design, Handler click) {
    m_buttons.push_back(std::make_unique<FakeCommandButton>(design));
    m_clickables[design.name] = {std::move(click), m_buttons.back().get()};
    return *m_buttons.back();
}

Timer& FakeToolkit::createTimer(const TimerDesign& design, Handler tick) {
    m_timers.push_back(std::make_unique<FakeTimer>(design, std::move(tick), m_time));
    return *m_timers.back();
}

void FakeToolkit::addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries) {
    m_menuCaptions.push_back(menu.caption);
    for (auto& entry : entries) {
        m_menuCaptions.push_back(entry.item.caption);
        m_clickables[entry.item.name] = {std::move(entry.click), nullptr};
    }
}

void FakeToolkit::setTabOrder(const std::vector<std::string>& names) {
    m_tabOrder = names;
}

const Screen& FakeToolkit::screen() const {
    return m_screen;
}

int FakeToolkit::run() {
    if (!m_dispatch.run(m_load))
        return 1;
    m_shown = true;
    return 0;
}

void FakeToolkit::setScreenSize(float widthTwips, float heightTwips) {
    m_screen.setSize(widthTwips, heightTwips);
}

bool FakeToolkit::closed() const {
    return m_window && m_window->closed();
}

void FakeToolkit::advance(std::int64_t ms) {
    const std::int64_t until = m_time.elapsedMs() + ms;
    for (;;) {
        if (closed())
            break;
        FakeTimer* next = nullptr;
        for (auto& timer : m_timers)
            if (timer->enabled() && timer->nextDueMs() <= until &&
                (!next || timer->nextDueMs() < next->nextDueMs()))
                next = timer.get();
        if (!next)
            break;
        m_time.setElapsedMs(next->nextDueMs());
        next->fired();
        dispatch(next->handler());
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
    dispatch(it->second.handler);
}

void FakeToolkit::dispatch(const Handler& handler) {
    m_dispatch.run(handler);
    if (m_observer)
        m_observer(handler.name);
}

void FakeToolkit::chooseMenu(const std::string& itemName) {
    click(itemName);
}

void FakeToolkit::clickWindowCloseButton() {
    if (m_window)
        m_window->unload();
}

std::vector<std::string> FakeToolkit::menuCaptions() const {
    return m_menuCaptions;
}

} // namespace nuvra::fake
