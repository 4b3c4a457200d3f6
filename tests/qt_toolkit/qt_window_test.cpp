#include "core/hand_geometry.h"
#include "core/palette.h"
#include "core/scale_mapping.h"
#include "core/time_text.h"
#include "hand_repaint.h"
#include "paint_events.h"
#include "platform/qt/drawing_batch.h"
#include "platform/qt/qt_picture_box.h"
#include "qt_fixture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QStyleHints>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include <xcb/xcb.h>

namespace nuvra::test {
namespace {

class QtWindow : public QtWindowTest {};

TEST_F(QtWindow, StartUpFitsTheClientAreaToThePictureAndCentresTheWindow) {
    start();
    EXPECT_EQ(clockWindow->window.scaleWidth(), 6060);
    EXPECT_EQ(clockWindow->window.scaleHeight(), 7890);
    EXPECT_EQ(clockWindow->dial.left(), 0);
    EXPECT_EQ(clockWindow->dial.top(), 0);
    const QWidget* client = toolkit.mainWidget()->findChild<QWidget*>("clientArea");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->size(), QSize(404, 526));
    EXPECT_EQ(widget("dial")->geometry(), QRect(0, 0, 404, 526));
    const Screen& screen = toolkit.screen();
    EXPECT_EQ(clockWindow->window.left(),
              std::trunc((screen.width() - clockWindow->window.width()) / 2));
    EXPECT_EQ(clockWindow->window.top(),
              std::trunc((screen.height() - clockWindow->window.height()) / 2));
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "09:15");
    EXPECT_EQ(toolkit.mainWidget()->windowTitle(), "Nuvra 2.1 ");
    EXPECT_TRUE(waitFor([&] { return widget("shutdownTimeBox")->hasFocus(); }));
}

TEST_F(QtWindow, TheHandsAppearWhereTheGeometrySays) {
    services.settings["Vantor/Hands/Hcolor"] = " 9";  // light blue
    services.settings["Vantor/Hands/Mcolor"] = " 10"; // light green
    services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
    start();
    ASSERT_TRUE(waitFor([&] { return clockWindow->drawnTime().has_value(); }));
    QApplication::processEvents();
    auto* box = static_cast<qt::QtPictureBox*>(widget("dial"));
    const QImage shot = onScreen(box);
    const HandEnds ends = handEnds(9, 15, 45, {});
    const UserScale dial{-2, -2, 2, 2};
    auto pixelOnHand = [&](Point tip, double along) {
        const PixelPoint p = toPixels(dial, tip.x * static_cast<float>(along),
                                      tip.y * static_cast<float>(along), 400, 522);
        return shot.pixelColor(static_cast<int>(p.x) + 2, static_cast<int>(p.y) + 2);
    };
    auto near = [](QColor a, Color want) {
        return std::abs(a.red() - static_cast<int>(want & 0xFF)) < 40 &&
               std::abs(a.green() - static_cast<int>((want >> 8) & 0xFF)) < 40 &&
               std::abs(a.blue() - static_cast<int>((want >> 16) & 0xFF)) < 40;
    };
    // Beyond the pivot disc, and where no other hand lies.
    EXPECT_TRUE(near(pixelOnHand(ends.second, 0.9), paletteColor(12)))
        << pixelOnHand(ends.second, 0.9).name().toStdString();
    EXPECT_TRUE(near(pixelOnHand(ends.minute, 0.8), paletteColor(10)))
        << pixelOnHand(ends.minute, 0.8).name().toStdString();
    EXPECT_TRUE(near(pixelOnHand(ends.hour, 0.8), paletteColor(9)))
        << pixelOnHand(ends.hour, 0.8).name().toStdString();
}

TEST_F(QtWindow, TheDisarmButtonCoversTheArmButtonForTheMouse) {
    start();
    QWidget* client = toolkit.mainWidget()->findChild<QWidget*>("clientArea");
    const QPoint spot = widget("armButton")->geometry().center();
    EXPECT_EQ(client->childAt(spot), widget("armButton"));
    clockWindow->disarmButton.setVisible(true);
    EXPECT_EQ(client->childAt(spot), widget("disarmButton"));
    EXPECT_TRUE(widget("disarmButton")->geometry().contains(widget("armButton")->geometry()));
    // promptBox lies over the first pixel column of shutdownTimeBox.
    EXPECT_EQ(client->childAt(widget("shutdownTimeBox")->geometry().topLeft() + QPoint(0, 10)),
              widget("promptBox"));
}

TEST_F(QtWindow, TabVisitsTheControlsInDesignOrder) {
    start();
    ASSERT_TRUE(waitFor([&] { return widget("shutdownTimeBox")->hasFocus(); }));
    clockWindow->disarmButton.setVisible(true);
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"shutdownTimeBox", "dial", "promptBox",
                                                 "armButton", "disarmButton"}));
}

TEST_F(QtWindow, TypingInTheShutdownTimeBoxStopsAtFiveCharacters) {
    start();
    auto* edit = static_cast<QLineEdit*>(widget("shutdownTimeBox"));
    edit->clear();
    QTest::keyClicks(edit, "22:00:00");
    EXPECT_EQ(clockWindow->shutdownTimeBox.text(), "22:00");
}

TEST_F(QtWindow, ClickingTheButtonsArmsAndDisarms) {
    start();
    QTest::mouseClick(widget("armButton"), Qt::LeftButton);
    EXPECT_EQ(clockWindow->armButton.backColor(), Red);
    EXPECT_TRUE(clockWindow->shutdownWatcher.enabled());
    EXPECT_EQ(toolkit.mainWidget()->windowTitle(), "Spengo alle 09:15");
    ASSERT_TRUE(widget("disarmButton")->isVisible());
    QTest::mouseClick(widget("disarmButton"), Qt::LeftButton);
    EXPECT_EQ(clockWindow->armButton.backColor(), Green);
    EXPECT_FALSE(clockWindow->shutdownWatcher.enabled());
    EXPECT_FALSE(widget("disarmButton")->isVisible());
}

TEST_F(QtWindow, ExitRunsUnloadAndClosesTheWindow) {
    services.settings["Vantor/Hands/Hcolor"] = "7"; // read as 7, written back as " 7"
    start();
    QAction* exit = toolkit.mainWidget()->findChild<QAction*>("exitItem");
    ASSERT_TRUE(exit);
    exit->trigger();
    EXPECT_FALSE(toolkit.mainWidget()->isVisible());
    EXPECT_EQ(services.settings["Vantor/Hands/Hcolor"], " 7");
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

TEST_F(QtWindow, AWatcherTickWithTheSameMinuteRepaintsNothing) {
    start();
    // The caret blinking in the focused time box repaints it on its own time: not a tick's doing.
    struct CaretHeldStill {
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        CaretHeldStill() { QGuiApplication::styleHints()->setCursorFlashTime(0); }
        ~CaretHeldStill() { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }
    } caretHeldStill;
    clockWindow->clockTimer.setEnabled(false);
    clockWindow->onWatcherTick();
    PaintCounter counter;
    for (const char* name : {"promptBox", "shutdownTimeBox", "dial"})
        widget(name)->installEventFilter(&counter);
    // What the window still had to paint once shown (late, on a busy machine) is painted first.
    ASSERT_TRUE(waitFor([&counter] {
        const int before = counter.paints;
        QTest::qWait(150);
        return counter.paints == before;
    }));
    counter.paints = 0;
    for (int i = 0; i < 50; ++i) {
        clockWindow->onWatcherTick();
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// The clock drawn once at 09:15:45 and stopped there, the dial's paints recorded from then on,
// and the wall clock a second on.
class QtDialRepaint : public QtWindow {
protected:
    PaintRegions regions;

    void drawnOnceThenASecondOn() {
        start();
        clockWindow->clockTimer.setEnabled(false);
        clockWindow->onClockTick();
        QApplication::processEvents();
        static_cast<qt::QtPictureBox*>(widget("dial"))->paintTarget()->installEventFilter(&regions);
        time.setWallClock({2026, 12, 12, 9, 15, 46, 0});
    }
};

TEST_F(QtDialRepaint, ARedrawRepaintsOnlyWhereTheOldAndNewHandsLie) {
    drawnOnceThenASecondOn();
    clockWindow->onClockTick();
    ASSERT_TRUE(waitFor([&] { return !regions.painted.isEmpty(); }));
    QApplication::processEvents();
    long area = 0;
    for (const QRect& r : regions.painted)
        area += static_cast<long>(r.width()) * r.height();
    // The hands' boxes, not the 404 x 526 dial.
    EXPECT_LT(area, 404L * 526 / 3);
    EXPECT_GT(area, 0);
}

TEST_F(QtDialRepaint, ATimersRedrawIsPaintedWhenItsWakeUpEndsWithNothingPosted) {
    drawnOnceThenASecondOn();
    {
        // As the binding's timers run their handlers: the batch is the wake-up.
        const qt::DrawingBatch wakeUp;
        clockWindow->onClockTick();
        EXPECT_TRUE(regions.painted.isEmpty()) << "painted while the handler was still drawing";
    }
    // Painted at the batch's end, with no event left for another round of the loop.
    EXPECT_FALSE(regions.painted.isEmpty());
    const QRegion fromTheBatch = regions.painted;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(regions.painted, fromTheBatch);
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// The hands on the real box, redrawn by the clock handler at chosen times, with the areas the
// box is asked to repaint recorded.
class QtHandRepaint : public QtWindowTest {
protected:
    void startStill() {
        start();
        clockWindow->clockTimer.setEnabled(false);
        box = static_cast<qt::QtPictureBox*>(widget("dial"));
        box->paintTarget()->installEventFilter(&regions);
    }

    // Posted events only, a few rounds: the repaint must follow the handler in the same
    // wake-up of the event loop, with nothing to wait for.
    void redrawAt(LocalDateTime t) {
        time.setWallClock(t);
        clockWindow->drawHands(t); // even when the second is the same
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }

    qt::QtPictureBox* box = nullptr;
    PaintRegions regions;
};

TEST_F(QtHandRepaint, ARedrawRepaintsOnlyTheHandsThatMoved) {
    startStill();
    using Self = std::remove_reference_t<decltype(*this)>;
    struct Box {
        Self& test;
        void redrawAt(LocalDateTime t) { test.redrawAt(t); }
        void forgetPaints() { test.regions.painted = QRegion(); }
        bool paintedAt(int x, int y) const { return test.regions.painted.contains(QPoint(x, y)); }
        std::string paintedBeyond(const std::vector<PixelBox>& allowed) const {
            QRegion within;
            for (const PixelBox& b : allowed)
                within += QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
            const QRect beyond = test.regions.painted.subtracted(within).boundingRect();
            if (beyond.isEmpty())
                return {};
            return std::to_string(beyond.x()) + "," + std::to_string(beyond.y()) + " " +
                   std::to_string(beyond.width()) + "x" + std::to_string(beyond.height());
        }
        PixelPoint origin() const {
            return {double(test.box->innerRect().x()), double(test.box->innerRect().y())};
        }
        double width() const { return test.box->innerRect().width(); }
        double height() const { return test.box->innerRect().height(); }
    } box{*this};
    expectOnlyTheHandsThatMovedRepainted(box);
}

TEST_F(QtHandRepaint, MovedHandsLeaveNothingBehindOnTheScreen) {
    startStill();
    QWidget* window = box->window();
    const QPoint origin = box->mapTo(window, QPoint(0, 0));
    const LocalDateTime times[] = {
        {2026, 12, 12, 9, 15, 45, 0}, {2026, 12, 12, 9, 15, 46, 0}, {2026, 12, 12, 9, 16, 31, 0},
        {2026, 12, 12, 9, 29, 59, 0}, {2026, 12, 12, 9, 30, 0, 0},  {2026, 12, 12, 15, 40, 10, 0},
        {2026, 12, 12, 3, 0, 0, 0},
    };
    for (const LocalDateTime& t : times) {
        SCOPED_TRACE(timeText(t));
        redrawAt(t);
        // What the X server shows against a painting of the whole box from scratch, which
        // is taken from the server too: there the box may be drawn by the server itself.
        const QImage shown = onScreen(box);
        box->paintTarget()->repaint();
        const QImage fresh = onScreen(box);
        ASSERT_EQ(shown.size(), fresh.size());
        // Only the box itself: the text boxes and buttons on it have their own painting, and a
        // blinking caret.
        QRegion compared(box->rect());
        for (const QWidget* other : window->findChildren<QWidget*>())
            if (other->isVisible() && other->window() == window && other != box &&
                !other->isAncestorOf(box))
                compared -= QRect(other->mapTo(window, QPoint(0, 0)) - origin, other->size());
        int differing = 0;
        QPoint first;
        for (const QRect& r : compared) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor a = shown.pixelColor(x, y), b = fresh.pixelColor(x, y);
                    if (std::abs(a.red() - b.red()) > 16 || std::abs(a.green() - b.green()) > 16 ||
                        std::abs(a.blue() - b.blue()) > 16) {
                        if (differing++ == 0)
                            first = {x, y};
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}

// The X server's dial is the one window under the top-level, and the controls over it, which Qt
// paints in the top-level's window, show through its holes as Qt paints them.
TEST_F(QtHandRepaint, TheServersDialIsTheOneWindowUnderTheTopLevelAndTheControlsShowOverIt) {
    startStill();
    ASSERT_NE(box->paintTarget(), box) << "no window drawn by the server on this display";
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto children = [&](xcb_window_t window) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        std::vector<xcb_window_t> ids(xcb_query_tree_children(tree),
                                      xcb_query_tree_children(tree) +
                                          xcb_query_tree_children_length(tree));
        std::free(tree);
        return ids;
    };
    const std::vector<xcb_window_t> under =
        children(static_cast<xcb_window_t>(toolkit.mainWidget()->winId()));
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under.front(), static_cast<xcb_window_t>(box->paintTarget()->winId()));
    EXPECT_TRUE(children(under.front()).empty());

    // No caret to blink in the comparison.
    toolkit.mainWidget()->setFocus();
    QApplication::processEvents();
    for (const char* name : {"shutdownTimeBox", "armButton"}) {
        SCOPED_TRACE(name);
        QWidget* control = widget(name);
        ASSERT_TRUE(control && control->isVisible());
        ASSERT_TRUE(box->geometry().intersects(control->geometry()));
        // The rounded corners show what lies under the control, which grab() does not.
        const QImage shown = onScreen(control);
        const QImage painted = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), painted.size());
        const auto inCorner = [&](int x, int y) {
            return (x < 3 || x >= shown.width() - 3) && (y < 3 || y >= shown.height() - 3);
        };
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += !inCorner(x, y) && shown.pixel(x, y) != painted.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace nuvra::test
