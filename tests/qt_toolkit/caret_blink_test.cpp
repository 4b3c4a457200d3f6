#include "paint_events.h"
#include "platform/qt/caret_blink_timeout.h"
#include "qt_fixture.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <algorithm>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// The real window with the focus in shutdownTimeBox, blinking fast so that a few flash periods go
// by quickly. The clock stands still, so nothing but the caret repaints the box.
class CaretBlink : public QtWindowTest {
protected:
    static constexpr int flashTime = 200;

    void SetUp() override {
        m_savedFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
        start();
        clockWindow->clockTimer.setEnabled(false);
        ASSERT_TRUE(waitFor([&] { return edit()->hasFocus(); }));
    }
    void TearDown() override {
        clockWindow.reset();
        QGuiApplication::styleHints()->setCursorFlashTime(m_savedFlashTime);
    }

    QLineEdit* edit() { return static_cast<QLineEdit*>(widget("shutdownTimeBox")); }

    // Paint events shutdownTimeBox receives over a few flash periods, from now on.
    int paintsOverFlashPeriods(int periods = 3) {
        PaintCounter counter;
        edit()->installEventFilter(&counter);
        QTest::qWait(periods * flashTime);
        edit()->removeEventFilter(&counter);
        return counter.paints;
    }

    static bool stopped() { return QGuiApplication::styleHints()->cursorFlashTime() == 0; }

    // Waits for the caret to stop, then lets the last repaint through.
    bool waitUntilStopped() {
        if (!waitFor(&CaretBlink::stopped))
            return false;
        QTest::qWait(50);
        return true;
    }

private:
    int m_savedFlashTime = 0;
};

TEST_F(CaretBlink, StopsAfterTheTimeoutAndBlinksAgainAtAKeyPress) {
    qt::CaretBlinkTimeout caret({true, 1000ms});
    // Two flash periods hold four changes of the caret; a busy machine may drop some.
    EXPECT_GE(paintsOverFlashPeriods(2), 2);
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    QTest::keyClick(edit(), Qt::Key_End);
    EXPECT_GE(paintsOverFlashPeriods(2), 2);
    // And it stops again.
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
}

TEST_F(CaretBlink, AClickInTheTextBoxMakesItBlinkAgain) {
    qt::CaretBlinkTimeout caret({true, 300ms});
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    QTest::mouseClick(edit(), Qt::LeftButton);
    EXPECT_GE(paintsOverFlashPeriods(2), 2);
}

TEST_F(CaretBlink, KeepsBlinkingWhileTypingGoesOn) {
    qt::CaretBlinkTimeout caret({true, 800ms});
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(edit(), Qt::Key_End);
        QTest::qWait(200);
        EXPECT_FALSE(stopped()) << "after " << (i + 1) * 200 << " ms of typing";
    }
}

TEST_F(CaretBlink, TheStoppedCaretStaysShown) {
    qt::CaretBlinkTimeout caret({true, 1000ms});
    // While it blinks, the box shows two pictures in turn: with the caret and without.
    std::vector<QImage> looks;
    for (int i = 0; i < 12 && looks.size() < 2; ++i) {
        const QImage shot = edit()->grab().toImage();
        if (std::find(looks.begin(), looks.end(), shot) == looks.end())
            looks.push_back(shot);
        QTest::qWait(flashTime / 4);
    }
    ASSERT_EQ(looks.size(), 2u);
    // The caret covers some of the background, whatever the colours: the picture with it has
    // fewer pixels of the box's most common colour.
    auto background = [](const QImage& image) {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        return *std::max_element(counts.cbegin(), counts.cend());
    };
    const QImage& withCaret = background(looks[0]) < background(looks[1]) ? looks[0] : looks[1];
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(edit()->grab().toImage(), withCaret);
    QTest::qWait(2 * flashTime);
    EXPECT_EQ(edit()->grab().toImage(), withCaret);
}

TEST_F(CaretBlink, ADesktopWithoutBlinkingNeverBlinks) {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    qt::CaretBlinkTimeout caret({true, 300ms});
    QTest::keyClick(edit(), Qt::Key_End);
    QTest::qWait(50);
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
}

TEST_F(CaretBlink, GnomeSwitchedOffBlinkingSoTheCaretNeverBlinks) {
    qt::CaretBlinkTimeout caret({false, 10s});
    QTest::qWait(50);
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    QTest::keyClick(edit(), Qt::Key_End);
    QTest::qWait(50);
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
}

TEST_F(CaretBlink, SettingsReadLateTakeOverFromNow) {
    qt::CaretBlinkTimeout caret;
    caret.apply({true, 300ms});
    ASSERT_TRUE(waitUntilStopped());
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    // A desktop that wants no blinking gets none from the moment it says so, key or no key.
    QTest::keyClick(edit(), Qt::Key_End);
    caret.apply({false, 300ms});
    QTest::qWait(50);
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
    QTest::keyClick(edit(), Qt::Key_End);
    QTest::qWait(50);
    EXPECT_EQ(paintsOverFlashPeriods(), 0);
}

TEST_F(CaretBlink, GoingAwayGivesTheDesktopItsFlashTimeBack) {
    {
        qt::CaretBlinkTimeout caret({true, 300ms});
        ASSERT_TRUE(waitUntilStopped());
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
    EXPECT_GE(paintsOverFlashPeriods(2), 2);
}

} // namespace
} // namespace nuvra::test
