#pragma once

#include "core/scale_mapping.h"
#include "platform/control_design.h"
#include "platform/picture_box.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

namespace nuvra::qt {

// A picture box: the image at its natural size inside a sunken border, with the lines drawn on
// it kept and painted over the image. Clearing and drawing repaint only the area that the old
// and new lines cover, so a clock tick costs a few thousand pixels, not the whole dial.
class QtPictureBox : public QWidget, public PictureBox {
public:
    QtPictureBox(const PictureBoxDesign& design, QWidget* parent);

    float width() const override;
    float height() const override;
    float left() const override;
    float top() const override;
    void move(float left, float top) override;
    void setScale(float x1, float y1, float x2, float y2) override;
    void setDrawWidth(int pixels) override;
    void clearDrawings() override;
    void drawLine(float x1, float y1, float x2, float y2, Color color) override;

    // The inner drawing area, where the image starts (widget coordinates).
    QRect innerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct KeptLine {
        QLineF line;
        QColor color;
        int width;
    };

    QRect dirtyRect(const KeptLine& l) const;

    QPixmap m_picture;
    int m_border;
    UserScale m_scale;
    int m_drawWidth = 1;
    std::vector<KeptLine> m_lines;
};

} // namespace nuvra::qt
