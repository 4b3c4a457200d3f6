#include "qt_picture_box.h"
#include "platform/runtime/stderr_diagnostics.h"

#include "core/line_diff.h"
#include "drawing_batch.h"
#include "platform/services/platform_error.h"
#include "twips_and_colors.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <xcb/xcb.h>

namespace nuvra::qt {

namespace {

const QEvent::Type RepaintChanges = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type HandsEnded = static_cast<QEvent::Type>(QEvent::registerEventType());

// nuvra-hands ended: the box takes the hands back once the call that heard it is over.
class HandsEndedEvent : public QEvent {
public:
    explicit HandsEndedEvent(std::string reason) : QEvent(HandsEnded), reason(std::move(reason)) {}
    const std::string reason;
};

// Whole pixels: a hand whose end moves by a fraction of a pixel stays where it is, so the
// minute hand is not repainted every second for a change nobody could see.
QPointF onPixelGrid(double x, double y) {
    return {std::round(x), std::round(y)};
}

void sayDrawnByTheProgram(const std::string& reason) {
    sayOnStderr("the dial is drawn by the program and sent to the display as pixels: " + reason);
}

void sayTurnedByTheWindow(const std::string& reason) {
    sayOnStderr("the hands are turned by the window's own timer: " + reason);
}

// Asks the server something and waits for the answer: all that was sent before is then done.
void catchUpWith(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Said once: the reason is the display's, the same for every box.
bool serverCanDraw() {
    static const bool can = [] {
        const std::optional<std::string> reason = XRenderCanvas::unavailable();
        if (reason)
            sayDrawnByTheProgram(*reason);
        return !reason;
    }();
    return can;
}

} // namespace

// Covers the box; Qt sends its paint events here with no paint engine, for the X server to draw.
class QtPictureBox::ServerSurface : public QWidget {
public:
    explicit ServerSurface(QtPictureBox& box) : QWidget(&box), m_box(box) {
        // A window of its own, and no more: the box, the client area and the controls beside
        // it stay painted by Qt in the top-level's window.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
    bool paintingElsewhere() const {
        // QWidget::grab() and render() paint into an image, which the box does through Qt.
        const QPaintDevice* target = redirected(nullptr);
        return (target && target != this) || sharedPainter();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!paintingElsewhere())
            m_box.paintOnServer(event->region());
    }

private:
    QtPictureBox& m_box;
};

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

QtPictureBox::~QtPictureBox() {
    // The program stops before the window and the background it draws from go.
    m_turner.reset();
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
    restartTurning();
}

void QtPictureBox::setDrawWidth(int pixels) {
    m_drawWidth = pixels;
    restartTurning();
}

QRect QtPictureBox::innerRect() const {
    return {m_border, m_border, m_picture.width(), m_picture.height()};
}

void QtPictureBox::clearDrawings() {
    m_lines.clear();
    scheduleRepaint();
}

void QtPictureBox::drawLine(float x1, float y1, float x2, float y2, Color color) {
    m_lines.push_back(keptLine({x1, y1, x2, y2, color}));
    scheduleRepaint();
}

namespace {

KeptLine toKeptLine(const DialLine& l, const UserScale& scale, const QRect& inner, int width,
                    const QPalette& palette) {
    const PixelPoint a = toPixels(scale, l.x1, l.y1, inner.width(), inner.height());
    const PixelPoint b = toPixels(scale, l.x2, l.y2, inner.width(), inner.height());
    return {QLineF(onPixelGrid(inner.x() + a.x, inner.y() + a.y),
                   onPixelGrid(inner.x() + b.x, inner.y() + b.y)),
            toQColor(l.color, palette), width};
}

} // namespace

KeptLine QtPictureBox::keptLine(const DialLine& line) const {
    return toKeptLine(line, m_scale, innerRect(), m_drawWidth, palette());
}

std::vector<KeptLine> QtPictureBox::turnedLines() const {
    std::vector<KeptLine> lines;
    for (const DialLine& l : handLines(m_systemClock->now(), *m_hands))
        lines.push_back(keptLine(l));
    return lines;
}

void QtPictureBox::offerHands(const HandStyles& hands) {
    m_hands = hands;
    if (m_turner)
        restartTurning();
    else
        startTurning();
}

void QtPictureBox::turnHandsWith(const std::string& program, const Clock& systemClock,
                                 std::function<void(bool)> turningChanged) {
    m_handsProgram = program;
    m_systemClock = &systemClock;
    m_turningChanged = std::move(turningChanged);
}

void QtPictureBox::setWindowSeen(bool seen) {
    m_windowSeen = seen;
    updateTurnerSight();
}

void QtPictureBox::clockChanged() {
    if (m_turner)
        m_turner->zoneChanged();
}

void QtPictureBox::updateTurnerSight() {
    if (m_turner)
        m_turner->setSeen(m_windowSeen && isVisible());
}

void QtPictureBox::startTurning() {
    if (!m_hands || m_handsProgram.empty() || !m_surface || m_turner || m_turningRefused)
        return;
    if (!canvasReady())
        return;
    const QRect inner = innerRect();
    const HandsSetup setup{static_cast<std::uint32_t>(m_surface->winId()),
                           m_canvas->backgroundPicture(),
                           inner.x(),
                           inner.y(),
                           inner.width(),
                           inner.height(),
                           m_scale,
                           m_drawWidth,
                           devicePixelRatioF(),
                           *m_hands};
    // The background is on the server before the program draws from it, and all that Qt's
    // connection drew is done, or an older picture could land over the program's.
    m_canvas->flush();
    catchUpWith(XRenderCanvas::qtConnection());
    std::string whyNot;
    m_turner =
        X11HandsProcess::start(m_handsProgram, setup,
                               {[this](const QRect& area) {
                                    // Under the controls' holes the hands are Qt's to paint.
                                    takeShown(turnedLines());
                                    update(QRegion(area) & m_holes);
                                },
                                [this](const std::string& reason) {
                                    QCoreApplication::postEvent(this, new HandsEndedEvent(reason));
                                }},
                               whyNot);
    if (!m_turner) {
        sayTurnedByTheWindow(whyNot);
        handsBackToTheWindow();
        return;
    }
    m_turner->setHoles(m_holes);
    m_turner->setSeen(m_windowSeen && isVisible());
    if (m_turningChanged)
        m_turningChanged(true);
}

void QtPictureBox::restartTurning() {
    // With the new setup; the background it drew from goes only once it has ended.
    if (!m_turner)
        return;
    m_turner.reset();
    startTurning();
}

void QtPictureBox::stopTurning(const std::string& reason) {
    if (!m_turner)
        return;
    sayTurnedByTheWindow(reason);
    // The window's drawing goes on from what the program last drew.
    takeShown(turnedLines());
    handsBackToTheWindow();
    scheduleRepaint();
}

void QtPictureBox::handsBackToTheWindow() {
    m_turner.reset();
    m_turningRefused = true;
    if (m_turningChanged)
        m_turningChanged(false);
}

void QtPictureBox::scheduleRepaint() {
    // The comparison runs once the caller is done: at the end of the timer's wake-up it drew
    // in, or else from an event posted from inside the caller's, before the loop could sleep.
    if (m_repaintScheduled)
        return;
    m_repaintScheduled = true;
    if (!DrawingBatch::keep(*this, [this] { repaintChanges(); }))
        QCoreApplication::postEvent(this, new QEvent(RepaintChanges));
}

void QtPictureBox::customEvent(QEvent* event) {
    if (event->type() == RepaintChanges)
        repaintChanges();
    else if (event->type() == HandsEnded)
        stopTurning(static_cast<HandsEndedEvent*>(event)->reason);
    else
        QWidget::customEvent(event);
}

QRegion QtPictureBox::takeShown(const std::vector<KeptLine>& lines) {
    QRegion dirty;
    const std::size_t before = m_shown.size();
    m_shown.resize(std::max(before, lines.size()));
    forEachChangedLine(
        before, lines.size(), [&](std::size_t at) { return m_shown[at].kept == lines[at]; },
        [&](std::size_t i) {
            if (i < before)
                dirty += m_shown[i].area;
            if (i < lines.size()) {
                m_shown[i] = {lines[i], dirtyRect(lines[i]), {}, {}, {}};
                dirty += m_shown[i].area;
            }
        });
    m_shown.resize(lines.size());
    return dirty;
}

void QtPictureBox::repaintChanges() {
    m_repaintScheduled = false;
    // While the hands turn by themselves, the lines drawn here wait until they stop.
    if (m_turner)
        return;
    const QRegion dirty = takeShown(m_lines);
    // Painted now rather than at the next update request: this already runs once the drawing
    // is done, and an update would take the event loop another round to reach.
    if (dirty.isEmpty())
        return;
    if (!m_surface) {
        repaint(dirty);
        return;
    }
    // What is under a control's holes is Qt's to paint, for the control's see-through edges.
    if (const QRegion underHoles = dirty & m_holes; !underHoles.isEmpty())
        update(underHoles);
    // Straight to the surface: Qt's repaint of a widget it does not paint would only work out
    // the same region again, over the box's children, before sending this event.
    if (m_surface->isVisible()) {
        QPaintEvent paint(dirty);
        QCoreApplication::sendEvent(m_surface, &paint);
    }
}

void QtPictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The server's window comes once the first picture is on the screen: asking the server what
    // it can draw and making the controls over the box windows of their own would otherwise
    // hold back the clock's first appearance. Until then the box paints itself, the same picture.
    if (!m_serverChecked) {
        m_serverChecked = true;
        QTimer::singleShot(0, this, [this] { startDrawingOnServer(); });
    }
}

void QtPictureBox::startDrawingOnServer() {
    if (!serverCanDraw())
        return;
    m_surface = new ServerSurface(*this);
    m_surface->setGeometry(rect());
    cutHolesForControls();
    watchControls();
    m_surface->show();
    startTurning();
}

QRegion QtPictureBox::underControls() const {
    QRegion covered;
    const auto add = [&](const QObject* child, QPoint origin) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && w != this && w != m_surface && w->isVisibleTo(window()))
            covered += w->geometry().translated(origin);
    };
    for (const QObject* child : children())
        add(child, {});
    if (parentWidget())
        for (const QObject* sibling : parentWidget()->children())
            add(sibling, -pos());
    return covered & rect();
}

void QtPictureBox::watchControls() {
    const auto watch = [this](QObject* o) {
        if (o != m_surface && o->isWidgetType())
            o->installEventFilter(this);
    };
    for (QObject* child : children())
        watch(child);
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
        for (QObject* sibling : parentWidget()->children())
            watch(sibling);
    }
    installEventFilter(this);
}

bool QtPictureBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateTurnerSight();
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* added = static_cast<QChildEvent*>(event)->child(); added->isWidgetType())
            added->installEventFilter(this);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ChildRemoved:
        cutHolesForControls();
        break;
    default:
        break;
    }
    return false;
}

void QtPictureBox::cutHolesForControls() {
    if (!m_surface)
        return;
    const QRegion holes = underControls();
    if (holes == m_holes)
        return;
    m_holes = holes;
    if (m_turner)
        m_turner->setHoles(holes);
    // Qt gives a native window its mask as the window's shape.
    m_surface->setMask(holes.isEmpty() ? QRegion(rect()) : QRegion(rect()) - holes);
    if (!holes.isEmpty())
        update(holes);
}

QWidget* QtPictureBox::paintTarget() {
    return m_surface ? static_cast<QWidget*>(m_surface) : this;
}

bool QtPictureBox::paintingElsewhere() const {
    // QWidget::grab() and render() paint the box into an image, through Qt.
    const QPaintDevice* target = redirected(nullptr);
    return (target && target != this) || sharedPainter();
}

void QtPictureBox::stopDrawingOnServer(const std::string& reason) {
    sayDrawnByTheProgram(reason);
    if (m_turner)
        handsBackToTheWindow();
    m_canvas.reset();
    m_surface->hide();
    m_surface->deleteLater();
    m_surface = nullptr;
    m_holes = {};
    update();
}

QImage QtPictureBox::background(qreal devicePixelRatio) const {
    QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    p.drawPixmap(innerRect().topLeft(), m_picture);
    paintBorder(p);
    return image;
}

bool QtPictureBox::canvasReady() {
    if (!m_canvas) {
        try {
            m_canvas = std::make_unique<XRenderCanvas>(
                XRenderCanvas::qtConnection(), static_cast<std::uint32_t>(m_surface->winId()));
        } catch (const PlatformError& e) {
            stopDrawingOnServer(e.what());
            return false;
        }
    }
    const qreal ratio = devicePixelRatioF();
    if (m_canvas->backgroundSize() == (QSizeF(size()) * ratio).toSize())
        return true;
    // nuvra-hands draws from the background: it ends before the background is replaced, and
    // starts again from the new one.
    const bool turning = m_turner != nullptr;
    m_turner.reset();
    m_canvas->setBackground(background(ratio));
    if (turning)
        startTurning();
    return true;
}

void QtPictureBox::paintOnServer(const QRegion& region) {
    if (!canvasReady())
        return;
    if (m_turner) {
        m_turner->repaint(region);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    m_canvas->restore(toDevicePixels(region, ratio));
    for (const ShownLine& l : m_shown)
        if (region.intersects(l.area))
            m_canvas->drawLine(QLineF(l.kept.line.p1() * ratio, l.kept.line.p2() * ratio),
                               l.kept.color, l.kept.width * ratio);
    m_canvas->flush();
}

void QtPictureBox::paintEvent(QPaintEvent* event) {
    // The surface covers the box but for its holes, under the controls: only there, or in a
    // painting into an image, is what is painted here seen.
    const QRegion region =
        m_surface && !paintingElsewhere() ? event->region() & m_holes : event->region();
    if (region.isEmpty())
        return;
    if (m_turner)
        takeShown(turnedLines());
    QPainter p(this);
    const QRect inner = innerRect();
    // One exposed rectangle at a time: under a clip of several rectangles Qt blends images
    // through its slow general path, many times slower than the plain copy a single one allows.
    for (const QRect& exposed : region) {
        p.setClipRect(exposed);
        const QRect picturePart = exposed.intersected(inner);
        p.drawPixmap(picturePart, m_picture, picturePart.translated(-inner.topLeft()));
        if (!inner.contains(exposed))
            paintBorder(p);
        if (picturePart.isEmpty())
            continue;
        p.setClipRect(picturePart);
        for (ShownLine& l : m_shown)
            if (l.area.intersects(picturePart))
                paintLine(p, l);
    }
}

void QtPictureBox::paintLine(QPainter& p, ShownLine& l) {
    // Made in device pixels, so that on a fractionally scaled screen the copy lands on exactly
    // the pixels a stroke painted there would have covered.
    const QTransform device = p.deviceTransform();
    if (l.stroke.isNull() || l.strokeTransform != device) {
        const QRect deviceArea = device.mapRect(QRectF(l.area)).toAlignedRect();
        l.stroke = QImage(deviceArea.size(), QImage::Format_ARGB32_Premultiplied);
        l.stroke.fill(Qt::transparent);
        QPainter s(&l.stroke);
        s.setRenderHint(QPainter::Antialiasing);
        s.setTransform(device * QTransform::fromTranslate(-deviceArea.x(), -deviceArea.y()));
        s.setPen(QPen(l.kept.color, l.kept.width, Qt::SolidLine, Qt::RoundCap));
        s.drawLine(l.kept.line);
        l.strokeOrigin = deviceArea.topLeft();
        l.strokeTransform = device;
    }
    p.setWorldTransform(device.inverted());
    p.drawImage(l.strokeOrigin, l.stroke);
    p.setWorldTransform(QTransform());
}

void QtPictureBox::paintBorder(QPainter& p) const {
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

} // namespace nuvra::qt
