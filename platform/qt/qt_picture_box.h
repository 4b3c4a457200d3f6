#pragma once

#include "core/scale_mapping.h"
#include "kept_line.h"
#include "platform/services/clock.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/picture_box.h"
#include "x11_hands_process.h"
#include "x_render_canvas.h"

#include <functional>
#include <optional>
#include <string>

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
//
// Offered the clock's hands, such a box has nuvra-hands turn them (X11HandsProcess), and the
// window's clock timer rests.
class QtPictureBox : public QWidget, public PictureBox {
public:
    QtPictureBox(const PictureBoxDesign& design, QWidget* parent);
    ~QtPictureBox() override;

    float width() const override;
    float height() const override;
    float left() const override;
    float top() const override;
    void move(float left, float top) override;
    void setScale(float x1, float y1, float x2, float y2) override;
    void setDrawWidth(int pixels) override;
    void clearDrawings() override;
    void drawLine(float x1, float y1, float x2, float y2, Color color) override;
    void offerHands(const HandStyles& hands) override;

    // The program that turns the hands, once the box draws on the server; the system's clock,
    // which that program reads too, for what Qt paints of the hands; and who hears when the box
    // starts or stops having them turned.
    void turnHandsWith(const std::string& program, const Clock& systemClock,
                       std::function<void(bool turning)> turningChanged);
    // Whether anything of the window can be seen; the hands do not turn while nothing can.
    void setWindowSeen(bool seen);
    // The time zone changed: turning hands are redrawn at once.
    void clockChanged();
    // For tests: the program that turns the hands, while there is one.
    const X11HandsProcess* handsProcess() const { return m_turner.get(); }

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

    KeptLine keptLine(const DialLine& line) const;
    // The hands as nuvra-hands draws them now.
    std::vector<KeptLine> turnedLines() const;
    void startTurning();
    void restartTurning();
    void stopTurning(const std::string& reason);
    // For good: the program is gone, and the window's clock timer draws the hands again.
    void handsBackToTheWindow();
    void updateTurnerSight();
    // The canvas on Qt's connection, with the background for the screen's scale; false when
    // the server cannot draw after all.
    bool canvasReady();
    // Takes `lines` as the ones on the screen and returns where they changed.
    QRegion takeShown(const std::vector<KeptLine>& lines);
    void paintBorder(QPainter& p) const;
    static void paintLine(QPainter& p, ShownLine& l);
    class ServerSurface;
    bool paintingElsewhere() const;
    void paintOnServer(const QRegion& region);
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

    std::optional<HandStyles> m_hands;
    std::string m_handsProgram;
    const Clock* m_systemClock = nullptr;
    std::function<void(bool)> m_turningChanged;
    bool m_windowSeen = true;
    bool m_turningRefused = false; // said once: the window's timer turns the hands from then on
    // Draws from the canvas's background, so it goes first.
    std::unique_ptr<X11HandsProcess> m_turner;
};

} // namespace nuvra::qt
