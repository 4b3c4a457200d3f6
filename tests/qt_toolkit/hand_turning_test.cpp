// The hands turned on a thread of their own, on the real widgets under the private display: the
// toolkit is given a clock any thread may read, as the program's own is.

#include "core/hand_geometry.h"
#include "core/palette.h"
#include "core/scale_mapping.h"
#include "platform/qt/qt_picture_box.h"
#include "qt_fixture.h"

#include <QTest>
#include <memory>
#include <mutex>
#include <sys/socket.h>

#include <xcb/xcb.h>

namespace nuvra::test {
namespace {

// A wall clock that stands where the test puts it, readable from the turner's thread.
class StandingClock : public Clock {
public:
    explicit StandingClock(LocalDateTime t) : m_time(t) {}
    LocalDateTime now() const override {
        const std::lock_guard guard(m_lock);
        return m_time;
    }
    bool readableFromAnyThread() const override { return true; }
    void set(LocalDateTime t) {
        const std::lock_guard guard(m_lock);
        m_time = t;
    }

private:
    mutable std::mutex m_lock;
    LocalDateTime m_time;
};

class QtHandTurning : public ::testing::Test {
protected:
    void start() {
        services.settings["Vantor/Hands/Hcolor"] = " 9";  // light blue
        services.settings["Vantor/Hands/Mcolor"] = " 10"; // light green
        services.settings["Vantor/Hands/Scolor"] = " 12"; // light red
        clockWindow = std::make_unique<ClockWindow>(toolkit, services.services());
        QtBinding::show(toolkit);
        box = static_cast<qt::QtPictureBox*>(toolkit.widgetNamed("dial"));
        ASSERT_TRUE(waitFor([&] { return turner() && turner()->framesDrawn() > 0; }))
            << "the hands do not turn by themselves on this display";
    }
    const qt::X11HandTurner* turner() const { return box->handTurner(); }
    template <typename F> bool waitFor(F done, int ms = 3000) {
        return QtBinding::waitFor(toolkit, done, ms);
    }
    // Waits until the thread has drawn since it had drawn `before` times, and a moment for the
    // server to have done it too.
    bool drawnSince(unsigned before) {
        const bool drawn = waitFor([&] { return turner()->framesDrawn() > before; });
        QTest::qWait(50);
        return drawn;
    }
    // Whether the server shows each hand where the geometry puts it for `t`, in its colour.
    ::testing::AssertionResult handsShow(const LocalDateTime& t) {
        const QImage shot = onScreen(box);
        const HandEnds ends = handEnds(static_cast<short>(t.hour), static_cast<short>(t.minute),
                                       static_cast<short>(t.second), {});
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
            const PixelPoint p = toPixels(dial, h.tip.x * static_cast<float>(h.along),
                                          h.tip.y * static_cast<float>(h.along), 400, 522);
            const QColor seen =
                shot.pixelColor(static_cast<int>(p.x) + 2, static_cast<int>(p.y) + 2);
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
    StandingClock clock{QtBinding::startTime};
    qt::QtToolkit toolkit{clock};
    std::unique_ptr<ClockWindow> clockWindow;
    qt::QtPictureBox* box = nullptr;
};

TEST_F(QtHandTurning, EachSecondTheThreadDrawsTheHandsWhileNothingWakesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(toolkit.pacerIsWaiting()) << "the window's clock timer still wakes it";
    const LocalDateTime times[] = {
        {2026, 12, 12, 9, 15, 46, 0}, {2026, 12, 12, 9, 16, 31, 0}, {2026, 12, 12, 15, 40, 10, 0}};
    for (const LocalDateTime& t : times) {
        SCOPED_TRACE(t.hour * 10000 + t.minute * 100 + t.second);
        clock.set(t);
        // At the next second of the real clock.
        EXPECT_TRUE(waitFor([&] { return handsShow(t); }, 2500)) << handsShow(t).message();
        // The lines drawn each second against the whole box drawn afresh.
        const QImage turned = onScreen(box);
        const unsigned frames = turner()->framesDrawn();
        box->paintTarget()->repaint();
        ASSERT_TRUE(drawnSince(frames));
        const QImage fresh = onScreen(box);
        QRegion compared(box->rect());
        for (const QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible() && control != box->paintTarget())
                compared -= control->geometry();
        for (const QWidget* control :
             box->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible() && control != box)
                compared -= control->geometry().translated(-box->pos());
        int differing = 0;
        for (const QRect& r : compared)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += turned.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << "a moved hand left something behind";
    }
    EXPECT_FALSE(toolkit.pacerIsWaiting());
}

TEST_F(QtHandTurning, OutOfSightTheThreadDrawsNothingAndSeenAgainTheHandsAreRightAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(toolkit.mainWidget()->winId());
    xcb_unmap_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(waitFor([&] { return !clockWindow->window.inSight(); }));
    const unsigned frames = turner()->framesDrawn();
    const LocalDateTime later{2026, 12, 12, 11, 42, 7, 0};
    clock.set(later);
    QTest::qWait(2200);
    EXPECT_EQ(turner()->framesDrawn(), frames) << "the hands turned for nobody";

    xcb_map_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(waitFor([&] { return clockWindow->window.inSight(); }));
    // Seen again, the hands are drawn for the time that has come meanwhile.
    ASSERT_TRUE(drawnSince(frames));
    EXPECT_TRUE(handsShow(later));
}

TEST_F(QtHandTurning, WhenTheThreadLosesItsConnectionTheWindowsTimerTurnsTheHandsAgain) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(toolkit.pacerIsWaiting());
    ::shutdown(turner()->serverSocket(), SHUT_RDWR);
    ASSERT_TRUE(waitFor([&] { return !turner(); })) << "the box kept a turner that cannot draw";
    EXPECT_TRUE(toolkit.pacerIsWaiting()) << "nothing turns the hands any more";
    const LocalDateTime later{2026, 12, 12, 9, 20, 12, 0};
    time.setWallClock(later);
    ASSERT_TRUE(waitFor([&] { return clockWindow->drawnTime()->minute == 20; }));
    QTest::qWait(50);
    EXPECT_TRUE(handsShow(later));
}

} // namespace
} // namespace nuvra::test
