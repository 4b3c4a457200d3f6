// The toolkit's shared promises on the Qt widgets.

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_menus.h"
#include "qt_fixture.h"
#include "toolkit_contract.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <iostream>
#include <memory>
#include <thread>

namespace nuvra::test {
namespace {

// Bare controls on a hidden widget; time passes for real.
class QtControls {
public:
    using Moment = std::chrono::steady_clock::time_point;

    // Each factory hands its new control to keep, which holds a shared copy so the returned
    // reference stays valid as long as this object; all controls sit on m_parent, which is never
    // shown.
    TextBox& textBox(const TextBoxDesign& design) {
        return keep(std::make_shared<qt::QtTextBox>(design, &m_parent, QPoint{}));
    }
    CommandButton& button(const CommandButtonDesign& design) {
        return keep(std::make_shared<qt::QtCommandButton>(design, &m_parent, [] {}));
    }
    Timer& intervalTimer(const TimerDesign& design, std::function<void()> tick) {
        return keep(std::make_shared<qt::QtTimer>(design, &m_parent, std::move(tick)));
    }
    Moment now() const { return std::chrono::steady_clock::now(); }
    // sleep_for blocks this thread without running the event loop, so timers can fire only during
    // handleEventsFor, where QTest::qWait processes events.
    void letTimePass(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }
    void handleEventsFor(std::chrono::milliseconds span) {
        QTest::qWait(static_cast<int>(span.count()));
    }
    Menu& menu(const MenuDesign& design, std::vector<MenuEntry> entries, Handler opening) {
        return m_menus.add(design, std::move(entries), std::move(opening));
    }
    // The name must be the object name of a menu under m_bar; popup() emits aboutToShow, and
    // hiding the menu at once leaves nothing open afterwards.
    void openMenu(const std::string& name) {
        QMenu* menu = m_bar.findChild<QMenu*>(QString::fromStdString(name));
        menu->popup({});
        menu->hide();
    }
    void chooseMenu(const std::string& item) {
        m_bar.findChild<QAction*>(QString::fromStdString(item))->trigger();
    }
    HandlerDispatch& dispatch() { return m_dispatch; }
    std::vector<std::string> menuCaptions() const {
        std::vector<std::string> captions;
        addCaptions(m_bar.actions(), captions);
        return captions;
    }

private:
    // Depth-first: each caption is followed at once by its submenu's captions, so a menu "File"
    // holding "Exit" yields File, Exit.
    static void addCaptions(const QList<QAction*>& actions, std::vector<std::string>& captions) {
        for (const QAction* action : actions) {
            captions.push_back(action->text().toStdString());
            if (action->menu())
                addCaptions(action->menu()->actions(), captions);
        }
    }

    template <typename T> T& keep(std::shared_ptr<T> control) {
        m_controls.push_back(control);
        return *control;
    }

    QWidget m_parent;
    QMenuBar m_bar;
    HandlerDispatch m_dispatch{std::cerr};
    // Each handler QtMenus receives is wrapped to run through m_dispatch; m_dispatch is declared
    // above, so it already exists when this wrapper is built.
    qt::QtMenus m_menus{&m_bar, [this](Handler handler) {
                            return
                                [this, handler = std::move(handler)] { m_dispatch.run(handler); };
                        }};
    // Declared last, so destroyed first: the controls go before m_parent, the widget they sit on.
    std::vector<std::shared_ptr<void>> m_controls; // before the parent goes
};

// Runs the ToolkitContract typed tests against QtControls and the ToolkitPacing ones against
// QtBinding.
INSTANTIATE_TYPED_TEST_SUITE_P(QtContract, ToolkitContract, QtControls);
INSTANTIATE_TYPED_TEST_SUITE_P(QtPacing, ToolkitPacing, QtBinding);

} // namespace
} // namespace nuvra::test
