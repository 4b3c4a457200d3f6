// The toolkit's shared promises on the fake binding, in virtual time.

#include "toolkit_contract.h"
#include "window_fixture.h"

namespace nuvra::test {
namespace {

// Controls of a fake toolkit with no window; time passes only as the test lets it.
class FakeControls {
public:
    using Moment = std::chrono::steady_clock::time_point;

    TextBox& textBox(const TextBoxDesign& design) {
        return m_toolkit.createTextBox(design, nullptr, {});
    }
    CommandButton& button(const CommandButtonDesign& design) {
        return m_toolkit.createCommandButton(design, {});
    }
    Timer& intervalTimer(const TimerDesign& design, std::function<void()> tick) {
        return m_toolkit.createTimer(design, {design.name, std::move(tick)});
    }
    // now turns the virtual elapsed milliseconds into a steady_clock time point, so the contract
    // measures virtual time.
    Moment now() const { return Moment(std::chrono::milliseconds(m_time.elapsedMs())); }
    // letTimePass only moves virtual time and runs no handler. handleEventsFor advances through
    // the toolkit, so timers that fall due fire.
    void letTimePass(std::chrono::milliseconds span) {
        m_time.setElapsedMs(m_time.elapsedMs() + span.count());
    }
    void handleEventsFor(std::chrono::milliseconds span) { m_toolkit.advance(span.count()); }
    Menu& menu(const MenuDesign& design, std::vector<MenuEntry> entries, Handler opening) {
        return m_toolkit.addMenu(design, std::move(entries), std::move(opening));
    }
    void openMenu(const std::string& name) { m_toolkit.openMenu(name); }
    void chooseMenu(const std::string& item) { m_toolkit.chooseMenu(item); }
    std::vector<std::string> menuCaptions() const { return m_toolkit.menuCaptions(); }
    HandlerDispatch& dispatch() { return m_toolkit.handlerDispatch(); }

private:
    fake::VirtualTime m_time;
    // m_toolkit is built from m_time. Members are initialised in declaration order, so m_time must
    // stay declared first.
    fake::FakeToolkit m_toolkit{m_time};
};

// Runs the shared typed suites on the fake: ToolkitContract through FakeControls and ToolkitPacing
// through FakeBinding.
INSTANTIATE_TYPED_TEST_SUITE_P(FakeContract, ToolkitContract, FakeControls);
INSTANTIATE_TYPED_TEST_SUITE_P(FakePacing, ToolkitPacing, FakeBinding);

} // namespace
} // namespace nuvra::test
