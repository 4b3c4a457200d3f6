#pragma once

#include "platform/toolkit/command_button.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/handler.h"
#include "platform/toolkit/text_box.h"
#include "platform/toolkit/timer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace nuvra::qt {

QFont toQFont(const FontDesign& design);

class QtTextBox : public TextBox {
public:
    QtTextBox(const TextBoxDesign& design, QWidget* parent, QPoint offset);
    std::string text() const override;
    void setText(const std::string& text) override;
    QLineEdit* widget() const { return m_edit; }

private:
    QLineEdit* m_edit;
    int m_maxLength;
};

// A button whose whole face is painted in its background color, with a raised edge and the
// caption in the desktop's button-text color.
class ColorButton : public QAbstractButton {
public:
    ColorButton(const QString& caption, QWidget* parent);
    Color backColor() const { return m_backColor; }
    void setBackColor(Color color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Color m_backColor = 0;
};

class QtCommandButton : public CommandButton {
public:
    QtCommandButton(const CommandButtonDesign& design, QWidget* parent,
                    std::function<void()> onClick);
    std::string caption() const override;
    std::string toolTip() const override { return m_button->toolTip().toStdString(); }
    Color backColor() const override { return m_button->backColor(); }
    void setBackColor(Color color) override { m_button->setBackColor(color); }
    bool visible() const override { return !m_button->isHidden(); }
    void setVisible(bool visible) override { m_button->setVisible(visible); }
    QWidget* widget() const { return m_button; }

private:
    ColorButton* m_button;
};

class QtTimer : public Timer {
public:
    QtTimer(const TimerDesign& design, QObject* parent, std::function<void()> onTick);
    bool enabled() const override { return m_timer->isActive(); }
    // QTimer::start() on an active timer restarts its interval; the shutdown stages re-enable
    // running timers at every tick and rely on their phase being kept.
    void setEnabled(bool enabled) override;
    int interval() const override { return m_timer->interval(); }

private:
    QTimer* m_timer;
};

} // namespace nuvra::qt
