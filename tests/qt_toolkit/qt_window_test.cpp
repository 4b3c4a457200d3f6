#include "core/hand_geometry.h"
#include "core/palette.h"
#include "core/scale_mapping.h"
#include "platform/qt/qt_picture_box.h"
#include "qt_fixture.h"

#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>

namespace nuvra::test {
namespace {

class QtWindow : public QtWindowTest {};

TEST_F(QtWindow, StartUpFitsTheClientAreaToThePictureAndCentresTheWindow) {
    start();
    EXPECT_EQ(form->Me.scaleWidth(), 6060);
    EXPECT_EQ(form->Me.scaleHeight(), 7890);
    EXPECT_EQ(form->picBackGround.left(), 0);
    EXPECT_EQ(form->picBackGround.top(), 0);
    const QWidget* client = toolkit.mainWidget()->findChild<QWidget*>("clientArea");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->size(), QSize(404, 526));
    EXPECT_EQ(widget("picBackGround")->geometry(), QRect(0, 0, 404, 526));
    const Screen& screen = toolkit.screen();
    EXPECT_EQ(form->Me.left(), std::trunc((screen.width() - form->Me.width()) / 2));
    EXPECT_EQ(form->Me.top(), std::trunc((screen.height() - form->Me.height()) / 2));
    EXPECT_EQ(form->Text1.text(), "09:15");
    EXPECT_EQ(form->Text3.text(), "09:15");
    EXPECT_EQ(toolkit.mainWidget()->windowTitle(), "Nuvra 2.1 ");
    EXPECT_TRUE(waitFor([&] { return widget("Text1")->hasFocus(); }));
}

TEST_F(QtWindow, TheHandsAppearWhereTheGeometrySays) {
    services.settings["Vantor/Hands/Hcolor"] = " 9";  // light blue
    services.settings["Vantor/Hands/Mcolor"] = " 10"; // light green
    services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
    start();
    ASSERT_TRUE(waitFor([&] { return form->LastSecond.has_value(); }));
    QApplication::processEvents();
    auto* box = static_cast<qt::QtPictureBox*>(widget("picBackGround"));
    const QImage shot = box->grab().toImage();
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

TEST_F(QtWindow, Command2CoversCommand1ForTheMouse) {
    start();
    QWidget* client = toolkit.mainWidget()->findChild<QWidget*>("clientArea");
    const QPoint spot = widget("Command1")->geometry().center();
    EXPECT_EQ(client->childAt(spot), widget("Command1"));
    form->Command2.setVisible(true);
    EXPECT_EQ(client->childAt(spot), widget("Command2"));
    EXPECT_TRUE(widget("Command2")->geometry().contains(widget("Command1")->geometry()));
    // Text2 lies over the first pixel column of Text1, and hides Text3.
    EXPECT_EQ(client->childAt(widget("Text1")->geometry().topLeft() + QPoint(0, 10)),
              widget("Text2"));
}

TEST_F(QtWindow, TabVisitsTheControlsInDesignOrder) {
    start();
    ASSERT_TRUE(waitFor([&] { return widget("Text1")->hasFocus(); }));
    form->Command2.setVisible(true);
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Text1", "picBackGround", "Text2", "Command1",
                                                 "Text3", "Command2"}));
}

TEST_F(QtWindow, TypingInText1StopsAtFiveCharacters) {
    start();
    auto* edit = static_cast<QLineEdit*>(widget("Text1"));
    edit->clear();
    QTest::keyClicks(edit, "22:00:00");
    EXPECT_EQ(form->Text1.text(), "22:00");
}

TEST_F(QtWindow, ClickingTheButtonsArmsAndDisarms) {
    start();
    QTest::mouseClick(widget("Command1"), Qt::LeftButton);
    EXPECT_EQ(form->Command1.backColor(), Red);
    EXPECT_TRUE(form->Timer1.enabled());
    EXPECT_EQ(toolkit.mainWidget()->windowTitle(), "Spengo alle 09:15");
    ASSERT_TRUE(widget("Command2")->isVisible());
    QTest::mouseClick(widget("Command2"), Qt::LeftButton);
    EXPECT_EQ(form->Command1.backColor(), Green);
    EXPECT_FALSE(form->Timer1.enabled());
    EXPECT_FALSE(widget("Command2")->isVisible());
}

TEST_F(QtWindow, ExitRunsUnloadAndClosesTheWindow) {
    start();
    form->HourHandColor = 7;
    QAction* exit = toolkit.mainWidget()->findChild<QAction*>("mnuExit");
    ASSERT_TRUE(exit);
    exit->trigger();
    EXPECT_FALSE(toolkit.mainWidget()->isVisible());
    EXPECT_EQ(services.settings["Vantor/Hands/Hcolor"], " 7");
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(QtWindow, AWatcherTickWithTheSameMinuteRepaintsNothing) {
    start();
    form->tmrClock.setEnabled(false);
    form->Timer1_Timer();
    QApplication::processEvents();
    PaintCounter counter;
    for (const char* name : {"Text3", "Text2", "Text1", "picBackGround"})
        widget(name)->installEventFilter(&counter);
    for (int i = 0; i < 50; ++i) {
        form->Timer1_Timer();
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(form->Text3.text(), "09:15");
}

} // namespace
} // namespace nuvra::test

namespace nuvra::test {
namespace {

// Collects the areas a widget is asked to repaint.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST_F(QtWindow, ARedrawRepaintsOnlyWhereTheOldAndNewHandsLie) {
    start();
    form->tmrClock.setEnabled(false);
    form->tmrClock_Timer();
    QApplication::processEvents();
    PaintRegions regions;
    QWidget* box = widget("picBackGround");
    box->installEventFilter(&regions);
    time.setWallClock({2026, 12, 12, 9, 15, 46, 0});
    form->tmrClock_Timer();
    ASSERT_TRUE(waitFor([&] { return !regions.painted.isEmpty(); }));
    QApplication::processEvents();
    long area = 0;
    for (const QRect& r : regions.painted)
        area += static_cast<long>(r.width()) * r.height();
    // The hands' boxes, not the 404 x 526 dial.
    EXPECT_LT(area, 404L * 526 / 3);
    EXPECT_GT(area, 0);
}

} // namespace
} // namespace nuvra::test
