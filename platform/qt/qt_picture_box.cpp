#include "qt_picture_box.h"

#include "platform/platform_error.h"
#include "twips_and_colors.h"

#include <QPaintEvent>
#include <QPainter>

namespace nuvra::qt {

QtPictureBox::QtPictureBox(const PictureBoxDesign& design, QWidget* parent)
    : QWidget(parent), m_picture(QString::fromStdString(design.picture)),
      m_border(design.borderPixels) {
    if (m_picture.isNull())
        throw PlatformError("cannot load the picture " + design.picture +
                            " (missing resource or image format plugin)");
    setObjectName(QString::fromStdString(design.name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The box takes the size of its picture plus its border.
    setGeometry(toPixels(design.rect.left), toPixels(design.rect.top),
                m_picture.width() + 2 * m_border, m_picture.height() + 2 * m_border);
    m_scale = {0, 0, static_cast<float>(toTwips(m_picture.width())),
               static_cast<float>(toTwips(m_picture.height()))};
}

float QtPictureBox::width() const {
    return toTwips(QWidget::width());
}
float QtPictureBox::height() const {
    return toTwips(QWidget::height());
}
float QtPictureBox::left() const {
    return toTwips(x());
}
float QtPictureBox::top() const {
    return toTwips(y());
}

void QtPictureBox::move(float left, float top) {
    QWidget::move(toPixels(left), toPixels(top));
}

void QtPictureBox::setScale(float x1, float y1, float x2, float y2) {
    m_scale = {x1, y1, x2, y2};
}

void QtPictureBox::setDrawWidth(int pixels) {
    m_drawWidth = pixels;
}

QRect QtPictureBox::innerRect() const {
    return {m_border, m_border, m_picture.width(), m_picture.height()};
}

QRect QtPictureBox::dirtyRect(const KeptLine& l) const {
    // Antialiasing and the round caps reach about half the pen width past the ends, plus a pixel.
    const int margin = l.width / 2 + 2;
    return QRectF(l.line.p1(), l.line.p2())
        .normalized()
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

void QtPictureBox::clearDrawings() {
    QRegion dirty;
    for (const KeptLine& l : m_lines)
        dirty += dirtyRect(l);
    m_lines.clear();
    update(dirty);
}

void QtPictureBox::drawLine(float x1, float y1, float x2, float y2, Color color) {
    const QRect inner = innerRect();
    const PixelPoint a = toPixels(m_scale, x1, y1, inner.width(), inner.height());
    const PixelPoint b = toPixels(m_scale, x2, y2, inner.width(), inner.height());
    const KeptLine line{QLineF(inner.x() + a.x, inner.y() + a.y, inner.x() + b.x, inner.y() + b.y),
                        toQColor(color, palette()), m_drawWidth};
    m_lines.push_back(line);
    update(dirtyRect(line));
}

void QtPictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect inner = innerRect();
    const QRect exposed = event->rect();
    p.drawPixmap(exposed.intersected(inner), m_picture,
                 exposed.intersected(inner).translated(-inner.topLeft()));
    if (!inner.contains(exposed)) {
        // A two-pixel sunken edge: dark above and left, light below and right.
        const QRect r = rect();
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor dark = palette().color(QPalette::Shadow);
        const QColor light = palette().color(QPalette::Light);
        const QColor midlight = palette().color(QPalette::Midlight);
        p.setPen(shadow);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(midlight);
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    if (m_lines.empty())
        return;
    p.setClipRect(inner.intersected(exposed));
    p.setRenderHint(QPainter::Antialiasing);
    for (const KeptLine& l : m_lines) {
        p.setPen(QPen(l.color, l.width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(l.line);
    }
}

} // namespace nuvra::qt
