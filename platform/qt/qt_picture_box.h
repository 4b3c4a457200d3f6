#pragma once

#include "core/scale_mapping.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/picture_box.h"
#include "x_render_canvas.h"

#include <QImage>
#include <QPixmap>
#include <QTransform>
#include <QWidget>
#include <memory>
#include <vector>

class QPainter;

namespace nuvra::qt {

// A picture box: the image at its natural size inside a sunken border, with the lines drawn on
// it kept and painted over the image. A caller redraws everything after clearing, so the box
// waits until the caller is done and repaints only the lines that differ from those shown:
// a clock tick repaints the second hand, not all three.
//
// On an X server with the RENDER extension the box is a window of its own that the server
// draws: the image is sent once and kept there, and a repaint asks for the image under the
// changed lines and for the lines, rather than sending the pixels of each second's repaint.
// That window is the only one besides the top-level: the controls over the box are painted by
// Qt in the top-level's window, and the box's window has holes where they are.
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
    // The widget whose paint events draw the box: the box, or the window the server draws.
    QWidget* paintTarget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeptLine {
        QLineF line;
        QColor color;
        int width;
        bool operator==(const KeptLine&) const = default;
    };

    // A line as painted. Stroking an antialiased line with round caps is the dearest part of
    // painting the box, so the stroke is kept as an image: a line that stays where it was costs
    // a copy when something near it is repainted, as the hands do around the centre.
    struct ShownLine {
        KeptLine kept;
        QRect area;
        QImage stroke; // device pixels, transparent around the line; made when first painted
        QPoint strokeOrigin;
        QTransform strokeTransform; // the painter's device transform the stroke was made for
    };

    QRect dirtyRect(const KeptLine& l) const;
    void paintBorder(QPainter& p) const;
    static void paintLine(QPainter& p, ShownLine& l);
    class ServerSurface;
    bool paintingElsewhere() const;
    void paintOnServer(const QRegion& region, const ServerSurface& surface);
    QImage background(qreal devicePixelRatio) const;
    void startDrawingOnServer();
    void stopDrawingOnServer(const std::string& reason);
    void scheduleRepaint();
    void repaintChanges();
    // Where the controls over the box are, in the box's coordinates.
    QRegion underControls() const;
    void watchControls();
    void cutHolesForControls();

    QPixmap m_picture;
    int m_border;
    UserScale m_scale;
    int m_drawWidth = 1;
    std::vector<KeptLine> m_lines;
    // The lines on the screen: the last batch, once compared with the one before.
    std::vector<ShownLine> m_shown;
    bool m_repaintScheduled = false;
    // The box's own window, that the server draws; the controls over it show through holes.
    ServerSurface* m_surface = nullptr;
    QRegion m_holes; // in the server's window, where the controls over the box show through
    bool m_serverChecked = false;
    std::unique_ptr<XRenderCanvas> m_canvas; // made at the first paint, once the window exists
};

} // namespace nuvra::qt
