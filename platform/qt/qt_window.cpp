/*
 * Wraps the main QMainWindow, whose central widget is the client area, and converts between twips
 * and pixels for its position and size. Outer sizes come from the frame geometry, so setting a
 * width or height subtracts the frame's extra before resizing the inner widget. Scale sizes read
 * the client area after settling the layout. A close, by the user or by unload(), runs the unload
 * handler and is always accepted. Being in sight combines the minimised state with the X11 sight
 * watcher once watchSight() has made one.
 */
#include "qt_window.h"

#include "qt_controls.h"
#include "twips_and_colors.h"
#include "x11_window_sight.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLayout>
#include <QMenuBar>

namespace nuvra::qt {

MainWindowWidget::MainWindowWidget(std::function<void()> onClose) : m_onClose(std::move(onClose)) {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
}

void MainWindowWidget::closeEvent(QCloseEvent* event) {
    // This runs for every close, whether from the user or from unload().
    m_onClose();
    // A close is never refused.
    event->accept();
}

void MainWindowWidget::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The base handles the event first; the listener hears only state changes, and only if one is
    // set.
    if (event->type() == QEvent::WindowStateChange && m_stateChanged)
        m_stateChanged();
}

QtWindow::QtWindow(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch)
    : m_widget(new MainWindowWidget([this] { m_unload.run(); })),
      m_unload(std::move(unload), dispatch) {
    m_widget->setObjectName(QStringLiteral("window"));
    m_widget->setFont(toQFont(design.font));
    m_widget->setWindowTitle(QString::fromStdString(design.caption));
    QIcon icon;
    // Three sizes let the platform pick the closest one for each place it shows the icon.
    icon.addFile(QStringLiteral(":/nuvra/nuvra-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/nuvra/nuvra-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/nuvra/nuvra-256.png"), QSize(256, 256));
    m_widget->setWindowIcon(icon);
    m_widget->menuBar(); // created now, so the client area is measured below it from the start
}

QtWindow::~QtWindow() {
    // The watcher is released before the widget it watches is deleted.
    m_sight.reset();
    delete m_widget;
}

std::string QtWindow::caption() const {
    return m_widget->windowTitle().toStdString();
}

void QtWindow::setCaption(const std::string& caption) {
    m_widget->setWindowTitle(QString::fromStdString(caption));
}

float QtWindow::left() const {
    return toTwips(m_widget->frameGeometry().x());
}
float QtWindow::top() const {
    return toTwips(m_widget->frameGeometry().y());
}

void QtWindow::setLeft(float twips) {
    m_widget->move(toPixels(twips), m_widget->frameGeometry().y());
}
void QtWindow::setTop(float twips) {
    m_widget->move(m_widget->frameGeometry().x(), toPixels(twips));
}

QSize QtWindow::frameExtra() const {
    // A frame of 820x640 around an inner 800x600 gives 20x40; before the first show both are
    // equal, giving 0x0.
    return m_widget->frameGeometry().size() - m_widget->geometry().size();
}

float QtWindow::width() const {
    return toTwips(m_widget->frameGeometry().width());
}
float QtWindow::height() const {
    return toTwips(m_widget->frameGeometry().height());
}

void QtWindow::setWidth(float twips) {
    // If toPixels() gives 800 and the frame adds 20, the inner width becomes 780, so the outer
    // width comes out at 800.
    m_widget->resize(toPixels(twips) - frameExtra().width(), m_widget->height());
}

void QtWindow::setHeight(float twips) {
    m_widget->resize(m_widget->width(), toPixels(twips) - frameExtra().height());
}

QSize QtWindow::clientSize() const {
    // The layout places the menu bar and the client area lazily; settle it so that a size set a
    // moment ago is reflected, even before the window is first shown.
    if (QLayout* layout = m_widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    return m_widget->clientArea()->size();
}

float QtWindow::scaleWidth() const {
    return toTwips(clientSize().width());
}
float QtWindow::scaleHeight() const {
    return toTwips(clientSize().height());
}

WindowState QtWindow::windowState() const {
    const Qt::WindowStates s = m_widget->windowState();
    // Minimised is tested first, so a window that is both minimised and maximised reads as
    // Minimized.
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

void QtWindow::setWindowState(WindowState state) {
    switch (state) {
    case WindowState::Minimized:
        // Minimising adds the flag, so a maximised window comes back maximised; the other two
        // states replace the whole state.
        m_widget->setWindowState(m_widget->windowState() | Qt::WindowMinimized);
        break;
    case WindowState::Maximized:
        m_widget->setWindowState(Qt::WindowMaximized);
        break;
    case WindowState::Normal:
        m_widget->setWindowState(Qt::WindowNoState);
        break;
    }
}

bool QtWindow::inSight() const {
    // With no watcher, only minimising puts the window out of sight.
    return windowState() != WindowState::Minimized && (!m_sight || m_sight->inSight());
}

void QtWindow::watchSight(std::function<void()> changed) {
    m_sight = X11WindowSight::watch(*m_widget, std::move(changed));
}

void QtWindow::activate() {
    m_widget->raise();
    m_widget->activateWindow();
}

void QtWindow::unload() {
    // close() goes through closeEvent(), so the unload handler runs.
    m_widget->close();
}

} // namespace nuvra::qt
