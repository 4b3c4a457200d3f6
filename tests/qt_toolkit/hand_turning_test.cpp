// The hands turned by nuvra-hands, on the real widgets under the private display, with the
// program's own clock: the system's, which nuvra-hands reads too.

#include "core/hand_geometry.h"
#include "core/palette.h"
#include "core/scale_mapping.h"
#include "platform/linux/system_clock.h"
#include "platform/qt/qt_picture_box.h"
#include "qt_fixture.h"

#include <QFile>
#include <QTest>
#include <csignal>
#include <memory>

#include <xcb/xcb.h>

namespace nuvra::test {
namespace {

// Shows the real clock window with nuvra-hands as its hands program and reads the result back from
// the screen. Two clocks are at work. The window's services run on the virtual time, while the
// toolkit and handsShow use the system clock, which the hands program reads too. That lets a test
// tell hands drawn by the program from hands drawn by the window.
class QtHandTurning : public ::testing::Test {
protected:
    void start() {
        // Palette indexes stored as text with a leading blank. handsShow looks for the same
        // indexes 9, 10 and 12.
        services.settings["Vantor/Hands/Hcolor"] = " 9";  // light blue
        services.settings["Vantor/Hands/Mcolor"] = " 10"; // light green
        services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
        toolkit.setHandsProgram(NUVRA_HANDS_PROGRAM);
        clockWindow = std::make_unique<ClockWindow>(toolkit, services.services());
        QtBinding::show(toolkit);
        box = static_cast<qt::QtPictureBox*>(toolkit.widgetNamed("dial"));
        // Waits, by default up to 3000 ms, until the box has a hands process and the screen shows
        // the hands for the current system time.
        ASSERT_TRUE(waitFor([&] { return hands() && handsShow(clock.now()); }))
            << "nuvra-hands does not turn the hands on this display";
    }
    // Null once the box no longer has a running program, which the last test waits for after
    // killing it.
    const qt::X11HandsProcess* hands() const { return box->handsProcess(); }
    template <typename F> bool waitFor(F done, int ms = 3000) {
        return QtBinding::waitFor(toolkit, done, ms);
    }
    // How often nuvra-hands has been woken, from what the kernel counts of it.
    long wakeUps() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(hands()->pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        long count = 0;
        // The sum of voluntary and involuntary context switches serves as a count of wake-ups. It
        // is -1 when the status file cannot be opened, for example after the process has ended.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                count += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        return count;
    }
    // Whether the server shows each hand where the geometry puts it for `t`, in its colour.
    ::testing::AssertionResult handsShow(const LocalDateTime& t) {
        const QImage shot = onScreen(box);
        const HandEnds ends = handEnds(static_cast<short>(t.hour), static_cast<short>(t.minute),
                                       static_cast<short>(t.second), {});
        // The dial spans -2 to 2 on both axes, with the centre at 0.
        const UserScale dial{-2, -2, 2, 2};
        const struct {
            const char* name;
            Point tip;
            double along;
            Color color;
        } hands[] = {{"second", ends.second, 0.9, paletteColor(12)},
                     {"minute", ends.minute, 0.8, paletteColor(10)},
                     {"hour", ends.hour, 0.8, paletteColor(9)}};
        for (const auto& h : hands) {
            // Samples a point on each hand short of its tip: 0.9 of the way out from the centre
            // for the second hand, and 0.8 for the other two.
            const PixelPoint p = toPixels(dial, h.tip.x * static_cast<float>(h.along),
                                          h.tip.y * static_cast<float>(h.along), 400, 522);
            const QColor seen =
                shot.pixelColor(static_cast<int>(p.x) + 2, static_cast<int>(p.y) + 2);
            // Color keeps red in its lowest byte, green in the next and blue in the third. Each
            // channel passes if it is within 39 of the wanted value; for example, a wanted red of
            // 64 passes a seen value of 100.
            const auto near = [](int a, Color want, int shift) {
                return std::abs(a - static_cast<int>((want >> shift) & 0xFF)) < 40;
            };
            if (!near(seen.red(), h.color, 0) || !near(seen.green(), h.color, 8) ||
                !near(seen.blue(), h.color, 16))
                return ::testing::AssertionFailure()
                       << "the " << h.name << " hand is not there: " << seen.name().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    fake::VirtualTime time{QtBinding::startTime};
    fake::FakeServices services{time};
    SystemClock clock;
    qt::QtToolkit toolkit{clock};
    std::unique_ptr<ClockWindow> clockWindow;
    qt::QtPictureBox* box = nullptr;
};

TEST_F(QtHandTurning, EachSecondTheProgramDrawsTheHandsWhileNothingWakesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "the window's clock timer still wakes it";
    int compared = 0;
    // Needs three comparisons that each fall within one second, and allows up to eight tries,
    // because rounds that cross a second boundary are skipped.
    for (int tries = 0; compared < 3 && tries < 8; ++tries) {
        // The hands of a second, then the whole box drawn afresh within the same second: the
        // lines turned each second left nothing behind.
        const int second = clock.now().second;
        ASSERT_TRUE(waitFor([&] { return handsShow(clock.now()); }));
        const QImage turned = onScreen(box);
        box->paintTarget()->repaint();
        QTest::qWait(100);
        const QImage fresh = onScreen(box);
        if (clock.now().second != second)
            continue; // a second began in between
        ++compared;
        // Removes from the compared area the box's visible child controls other than the paint
        // target, and any visible sibling controls overlapping the box, so only pixels of the dial
        // itself are compared.
        QRegion area(box->rect());
        for (const QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible() && control != box->paintTarget())
                area -= control->geometry();
        for (const QWidget* control :
             box->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible() && control != box)
                area -= control->geometry().translated(-box->pos());
        int differing = 0;
        for (const QRect& r : area)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += turned.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << "a moved hand left something behind";
        // A second's wait, so the next round compares the hands at new positions.
        QTest::qWait(1000);
    }
    EXPECT_EQ(compared, 3);
    EXPECT_FALSE(toolkit.pacerIsWaiting());
}

TEST_F(QtHandTurning, OutOfSightTheProgramSleepsAndSeenAgainTheHandsAreRight) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The window is unmapped through the X server directly, so the toolkit learns from the server
    // that it is no longer visible.
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(toolkit.mainWidget()->winId());
    xcb_unmap_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(waitFor([&] { return !clockWindow->window.inSight(); }));
    QTest::qWait(300); // it has read that it is unseen
    // A program turning the hands each second would be woken two or three times during the 2500 ms
    // wait.
    const long before = wakeUps();
    QTest::qWait(2500);
    // At most the one wake-up a late order could still bring; turning, it would be two or three.
    EXPECT_LE(wakeUps() - before, 1) << "nuvra-hands woke each second for nobody";

    xcb_map_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(waitFor([&] { return clockWindow->window.inSight(); }));
    EXPECT_TRUE(waitFor([&] { return handsShow(clock.now()); }));
}

TEST_F(QtHandTurning, WhenTheProgramEndsTheWindowsTimerTurnsTheHandsAgain) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(toolkit.pacerIsWaiting());
    // SIGKILL ends the program at once, without any clean-up of its own.
    kill(hands()->pid(), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return !hands(); })) << "the box kept a program that has ended";
    EXPECT_TRUE(toolkit.pacerIsWaiting()) << "nothing turns the hands any more";
    // The window's timer draws the time the window reads.
    const LocalDateTime later{2026, 12, 12, 9, 20, 12, 0};
    // Only the virtual clock moves, to minute 20. Hands shown at that time can therefore only have
    // been drawn by the window's timer, not by a program reading the system clock.
    time.setWallClock(later);
    ASSERT_TRUE(waitFor(
        [&] { return clockWindow->drawnTime() && clockWindow->drawnTime()->minute == 20; }));
    QTest::qWait(50);
    EXPECT_TRUE(handsShow(later));
}

} // namespace
} // namespace nuvra::test
