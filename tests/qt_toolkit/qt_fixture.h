#pragma once

#include "platform/qt/qt_toolkit.h"
#include "toolkit_pacing.h"
#include "toolkit_window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <memory>

#include <xcb/xcb.h>

namespace nuvra::test {

// The real widgets under the private display. Time passes for real; the wall clock stands still
// at a chosen time unless a test moves it.
struct QtBinding {
    using Toolkit = qt::QtToolkit;
    struct Parts {
        explicit Parts(fake::VirtualTime& time)
            : services(time), toolkit(services.services().clock) {}
        fake::FakeServices services;
        qt::QtToolkit toolkit;
    };
    static constexpr LocalDateTime startTime{2026, 12, 12, 9, 15, 45, 0};

    static void show(Toolkit& toolkit) {
        ASSERT_TRUE(toolkit.load());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolkit.mainWidget()));
    }
    template <typename F> static bool waitFor(Toolkit&, F done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    static void runPending(Toolkit&) { QApplication::processEvents(); }

    static std::vector<ClockNotice<Toolkit>> clockNotices() {
        return {{"the clock was set", [](Toolkit& toolkit) { toolkit.wallClockChanged(); }}};
    }
    static void setWindowState(Toolkit&, ClockWindow& clockWindow, WindowState state) {
        clockWindow.window.setWindowState(state);
    }
    // What the X server says when another window covers the clock, a window manager unmaps it
    // or the frame it put it in (as for another workspace), or the screen saver blanks the
    // screen.
    static std::vector<SightChange<Toolkit>> sightChanges() {
        static std::unique_ptr<QWidget> cover;
        static xcb_window_t frame = 0;
        const auto request = [](auto send) {
            return [=](Toolkit& toolkit, ClockWindow&) {
                xcb_connection_t* connection =
                    qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
                send(connection, static_cast<xcb_window_t>(toolkit.mainWidget()->winId()));
                xcb_flush(connection);
            };
        };
        return {
            {"covered by another window",
             [](Toolkit& toolkit, ClockWindow&) {
                 cover = std::make_unique<QWidget>();
                 cover->setGeometry(
                     toolkit.mainWidget()->frameGeometry().adjusted(-10, -10, 10, 10));
                 cover->show();
                 cover->raise();
             },
             [](Toolkit&, ClockWindow&) { cover.reset(); }},
            {"unmapped by the window manager",
             request([](xcb_connection_t* c, xcb_window_t w) { xcb_unmap_window(c, w); }),
             request([](xcb_connection_t* c, xcb_window_t w) { xcb_map_window(c, w); })},
            {"the screen saver on", request([](xcb_connection_t* c, xcb_window_t) {
                 xcb_force_screen_saver(c, XCB_SCREEN_SAVER_ACTIVE);
             }),
             request([](xcb_connection_t* c, xcb_window_t) {
                 xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
             })},
            // Last: the window stays in its frame.
            {"its frame unmapped by the window manager",
             [request](Toolkit& toolkit, ClockWindow& clockWindow) {
                 request([](xcb_connection_t* c, xcb_window_t w) {
                     const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
                     frame = xcb_generate_id(c);
                     xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, screen->root, 0, 0, 800, 800,
                                       0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                                       nullptr);
                     xcb_map_window(c, frame);
                     xcb_reparent_window(c, w, frame, 10, 30);
                 })(toolkit, clockWindow);
                 // As a window manager does, the frame is hidden some time after it was made.
                 QTest::qWait(300);
                 request([](xcb_connection_t* c, xcb_window_t) { xcb_unmap_window(c, frame); })(
                     toolkit, clockWindow);
             },
             request([](xcb_connection_t* c, xcb_window_t) { xcb_map_window(c, frame); })},
        };
    }
    static void click(Toolkit& toolkit, const char* button) {
        QTest::mouseClick(toolkit.widgetNamed(button), Qt::LeftButton);
    }
    static void letTimePass(Toolkit&, fake::VirtualTime& time, int ms) {
        time.setElapsedMs(time.elapsedMs() + ms);
    }
};

// A widget as the X server shows it: what the user sees, whether Qt or the server drew it
// (QWidget::grab() has Qt paint it again, and sees nothing the server drew).
inline QImage onScreen(QWidget* w) {
    QWidget* window = w->window();
    const QPoint origin = w->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

class QtWindowTest : public ToolkitWindowTest<QtBinding> {
protected:
    using ToolkitWindowTest::ToolkitWindowTest;

    QWidget* widget(const char* name) { return toolkit.widgetNamed(name); }
};

} // namespace nuvra::test
