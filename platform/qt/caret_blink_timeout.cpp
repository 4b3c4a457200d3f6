#include "caret_blink_timeout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <limits>

namespace nuvra::qt {

namespace {

QStyleHints* hints() {
    return QGuiApplication::styleHints();
}

} // namespace

CaretBlinkTimeout::CaretBlinkTimeout(CaretBlinkSettings settings)
    : m_desktopFlashTime(hints()->cursorFlashTime()) {
    // One shot, restarted by activity only: an idle program gets no wake-up from here.
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] { stopBlinking(); });
    connect(hints(), &QStyleHints::cursorFlashTimeChanged, this,
            [this](int flashTime) { desktopChanged(flashTime); });
    QCoreApplication::instance()->installEventFilter(this);
    // The focus may already be in a text box, which blinks from now on.
    apply(settings);
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_stopped)
        setFlashTime(m_desktopFlashTime);
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
        if (qobject_cast<QLineEdit*>(watched))
            activity();
        break;
    default:
        break;
    }
    return false;
}

void CaretBlinkTimeout::apply(CaretBlinkSettings settings) {
    m_blinks = settings.blinks;
    m_expires = settings.timeout.count() <= std::numeric_limits<int>::max();
    if (m_expires)
        m_idle.setInterval(settings.timeout);
    if (!m_blinks) {
        m_idle.stop();
        stopBlinking();
    } else if (!m_stopped && m_expires && m_desktopFlashTime > 0) {
        m_idle.start();
    } else {
        m_idle.stop();
    }
}

void CaretBlinkTimeout::activity() {
    if (!m_blinks || m_desktopFlashTime <= 0)
        return;
    if (m_stopped) {
        setFlashTime(m_desktopFlashTime);
        m_stopped = false;
    }
    if (m_expires)
        m_idle.start();
}

void CaretBlinkTimeout::stopBlinking() {
    if (m_stopped)
        return;
    // A QLineEdit whose flash time drops to 0 draws its caret once more, shown, and then leaves
    // it be.
    setFlashTime(0);
    m_stopped = true;
}

void CaretBlinkTimeout::setFlashTime(int ms) {
    m_settingFlashTime = true;
    hints()->setCursorFlashTime(ms);
    m_settingFlashTime = false;
}

void CaretBlinkTimeout::desktopChanged(int flashTime) {
    if (m_settingFlashTime)
        return;
    // Somebody else set the flash time: it is the desktop's from now on, and in force already.
    m_desktopFlashTime = flashTime;
    m_stopped = false;
    m_idle.stop();
    activity();
}

} // namespace nuvra::qt
