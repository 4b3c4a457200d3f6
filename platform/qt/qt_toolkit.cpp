/*
 * Builds the Qt controls of one main window and records each widget under its design name, so that
 * tab order, focus and widgetNamed() can find it. createWindow() must come first: each create
 * method after it, and addMenu(), reach the window through m_window without checking it. Picture
 * boxes are kept twice, as owned PictureBox interfaces and as raw QtPictureBox pointers, so sight
 * and clock changes reach them without casts. Minimising, restoring and the display's sight
 * watcher all lead to sightChanged(), which tells the pacer and every picture box. run() loads the
 * program, then enters the Qt event loop.
 */
#include "qt_toolkit.h"

#include "platform/services/platform_error.h"
#include "qt_controls.h"
#include "qt_menus.h"
#include "qt_picture_box.h"
#include "qt_window.h"
#include "twips_and_colors.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <iostream>

namespace nuvra::qt {

float QtScreen::width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0 rather than a read through a null pointer.
    return s ? toTwips(s->geometry().width()) : 0;
}

float QtScreen::height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry().height()) : 0;
}

// The alarm's ring is forwarded to the pacer, so each precise wake-up lets the paced timers fire.
QtToolkit::QtToolkit(const Clock& clock)
    : PacedToolkit(clock, m_alarm, std::cerr), m_clock(clock),
      m_alarm([this] { pacer().alarmRang(); }) {}

QtToolkit::~QtToolkit() {
    // The widgets belong to the window; the control wrappers go first, then the window.
    m_timers.clear();
    m_buttons.clear();
    m_textBoxes.clear();
    m_pictureBoxes.clear();
    m_pictures.clear();
    // The menus wrap the window's menu bar, so they go before the window.
    m_menus.reset();
    m_window.reset();
}

Window& QtToolkit::createWindow(const WindowDesign& design, Handler load, Handler unload) {
    m_window = std::make_unique<QtWindow>(design, std::move(unload), dispatch());
    // The main widget is named "window", so a tab order or a lookup can refer to it.
    m_widgets["window"] = m_window->widget();
    m_window->widget()->onWindowStateChange([this] { sightChanged(); });
    adoptWindow(*m_window, std::move(load));
    return *m_window;
}

PictureBox& QtToolkit::createPictureBox(const PictureBoxDesign& design) {
    auto* box = new QtPictureBox(design, m_window->widget()->clientArea());
    m_widgets[design.name] = box;
    // The widget is owned by its parent; the wrapper list only keeps the interface alive.
    m_pictures.push_back(std::unique_ptr<PictureBox>(box));
    m_pictureBoxes.push_back(box);
    // Only boxes made after setHandsProgram() turn hands; the callback passes on whether the dial
    // now turns by itself.
    if (!m_handsProgram.empty())
        box->turnHandsWith(m_handsProgram, m_clock,
                           [this](bool turning) { dialTurnsItself(turning); });
    return *box;
}

void QtToolkit::sightChanged() {
    windowStateChanged();
    // A box counts the window as seen only when it is not minimised and the sight watcher, if any,
    // says it is visible.
    for (QtPictureBox* box : m_pictureBoxes)
        box->setWindowSeen(m_window->inSight());
}

void QtToolkit::clockChanged() {
    for (QtPictureBox* box : m_pictureBoxes)
        box->clockChanged();
}

TextBox& QtToolkit::createTextBox(const TextBoxDesign& design, PictureBox* container,
                                  Handler changed) {
    QWidget* parent = m_window->widget()->clientArea();
    QPoint offset;
    // A Qt picture box as container takes the text box inside it, shifted by its inner rectangle's
    // top-left; any other container, including null, leaves it in the client area.
    if (auto* box = dynamic_cast<QtPictureBox*>(container)) {
        parent = box;
        offset = box->innerRect().topLeft();
    }
    auto textBox = std::make_unique<QtTextBox>(design, parent, offset);
    // A handler with no run function connects nothing.
    if (changed.run)
        QObject::connect(textBox->widget(), &QLineEdit::textChanged, textBox->widget(),
                         changeHandler(std::move(changed)));
    // A second control with the same name replaces the map entry, so the earlier widget can no
    // longer be found by name.
    m_widgets[design.name] = textBox->widget();
    m_textBoxes.push_back(std::move(textBox));
    return *m_textBoxes.back();
}

CommandButton& QtToolkit::createCommandButton(const CommandButtonDesign& design, Handler click) {
    auto button = std::make_unique<QtCommandButton>(design, m_window->widget()->clientArea(),
                                                    dispatcher(std::move(click)));
    m_widgets[design.name] = button->widget();
    m_buttons.push_back(std::move(button));
    return *m_buttons.back();
}

Timer& QtToolkit::createIntervalTimer(const TimerDesign& design, std::function<void()> tick) {
    m_timers.push_back(std::make_unique<QtTimer>(design, m_window->widget(), std::move(tick)));
    return *m_timers.back();
}

Menu& QtToolkit::addMenu(const MenuDesign& menu, std::vector<MenuEntry> entries, Handler opening) {
    // The menus are made at the first addMenu() on the window's menu bar; later menus reuse them,
    // and their handlers are wrapped by dispatcher().
    if (!m_menus)
        m_menus = std::make_unique<QtMenus>(m_window->widget()->menuBar(),
                                            [this](Handler h) { return dispatcher(std::move(h)); });
    return m_menus->add(menu, std::move(entries), std::move(opening));
}

void QtToolkit::setTabOrder(const std::vector<std::string>& names) {
    // The names are kept so showWindow() can focus the first one.
    m_tabOrder = names;
    QWidget* previous = nullptr;
    for (const std::string& name : names) {
        QWidget* w = widgetNamed(name);
        // An unknown name throws after the links before it are set; ["a", "b", "x"] links a to b,
        // then fails on x.
        if (!w)
            throw PlatformError("tab order names an unknown control: " + name);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QWidget* QtToolkit::mainWidget() const {
    return m_window ? m_window->widget() : nullptr;
}

QWidget* QtToolkit::widgetNamed(const std::string& name) const {
    const auto it = m_widgets.find(name);
    return it == m_widgets.end() ? nullptr : it->second;
}

void QtToolkit::showWindow() {
    QWidget* w = m_window->widget();
    // Watching starts here, before the first show, as QtWindow::watchSight() requires.
    m_window->watchSight([this] { sightChanged(); });
    w->show();
    if (!m_tabOrder.empty())
        if (QWidget* first = widgetNamed(m_tabOrder.front()))
            first->setFocus(Qt::OtherFocusReason);
    w->activateWindow();
}

int QtToolkit::run() {
    // A failed load ends with exit code 1 without entering the event loop.
    if (!load())
        return 1;
    return QApplication::exec();
}

} // namespace nuvra::qt
