#include "qt_controls.h"

#include "core/utf8.h"
#include "twips_and_colors.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace nuvra::qt {

QFont toQFont(const FontDesign& design) {
    QFont font;
    // MS Sans Serif is rarely installed outside Windows; Liberation Sans has Arial's metrics, so
    // the texts keep the width they were laid out for.
    font.setFamilies({QString::fromStdString(design.family), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(design.pointSize);
    font.setWeight(static_cast<QFont::Weight>(design.weight));
    return font;
}

QtTextBox::QtTextBox(const TextBoxDesign& design, QWidget* parent, QPoint offset)
    : m_edit(new QLineEdit(parent)), m_maxLength(design.maxLength) {
    m_edit->setObjectName(QString::fromStdString(design.name));
    m_edit->setGeometry(offset.x() + toPixels(design.rect.left),
                        offset.y() + toPixels(design.rect.top), toPixels(design.rect.width),
                        toPixels(design.rect.height));
    if (m_maxLength > 0)
        m_edit->setMaxLength(m_maxLength);
    m_edit->setFont(toQFont(design.font));
    m_edit->setTextMargins(0, 0, 0, 0);
    // Both colors name roles of the desktop's palette, so resolve them before changing it.
    QPalette pal = m_edit->palette();
    const QColor back = toQColor(design.backColor, pal);
    const QColor fore = toQColor(design.foreColor, pal);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, fore);
    m_edit->setPalette(pal);
    setText(design.text);
}

std::string QtTextBox::text() const {
    return m_edit->text().toStdString();
}

void QtTextBox::setText(const std::string& text) {
    const QString kept = QString::fromStdString(keptWithinMaxLength(text, m_maxLength));
    // The watcher writes the same HH:MM fifty times a second; an unchanged text must not cost a
    // repaint of the box, nor of the one that covers it.
    if (kept == m_edit->text())
        return;
    // QLineEdit's own limit counts UTF-16 units and would split a kept character outside the
    // first plane; it stretches to what was kept, and is never lowered below the current text.
    const int units = m_maxLength > 0 ? std::max(m_maxLength, static_cast<int>(kept.size())) : 0;
    if (units > m_edit->maxLength())
        m_edit->setMaxLength(units);
    m_edit->setText(kept);
    if (units > 0)
        m_edit->setMaxLength(units);
}

ColorButton::ColorButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorButton::setBackColor(Color color) {
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, toQColor(m_backColor, *this));
    const bool down = isDown();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Shadow);
    p.setPen(down ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    const QRect textRect = r.translated(down ? 1 : 0, down ? 1 : 0);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

QtCommandButton::QtCommandButton(const CommandButtonDesign& design, QWidget* parent,
                                 std::function<void()> onClick)
    : m_button(new ColorButton(QString::fromStdString(design.caption), parent)) {
    m_button->setObjectName(QString::fromStdString(design.name));
    m_button->setGeometry(toPixels(design.rect.left), toPixels(design.rect.top),
                          toPixels(design.rect.width), toPixels(design.rect.height));
    m_button->setFont(toQFont(design.font));
    m_button->setBackColor(design.backColor);
    m_button->setVisible(design.visible);
    m_button->setToolTip(QString::fromStdString(design.toolTip));
    QObject::connect(m_button, &QAbstractButton::clicked, m_button, std::move(onClick));
}

std::string QtCommandButton::caption() const {
    return m_button->text().toStdString();
}

QtTimer::QtTimer(const TimerDesign& design, QObject* parent, std::function<void()> onTick)
    : m_timer(new QTimer(parent)) {
    m_timer->setObjectName(QString::fromStdString(design.name));
    m_timer->setInterval(design.intervalMs);
    // Interval timers run only in the shutdown minute, where a coarse timer's 5 % leeway would
    // move the power-off by up to 25 ms either way for no saving.
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onTick));
    setEnabled(design.enabled);
}

void QtTimer::setEnabled(bool enabled) {
    if (!enabled)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

} // namespace nuvra::qt
