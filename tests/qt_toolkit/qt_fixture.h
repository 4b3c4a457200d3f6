#pragma once

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace nuvra::test {

// The real window on the real widgets, with the services faked: the clock stands still at a
// chosen time unless a test moves it.
class QtWindowTest : public ::testing::Test {
protected:
    explicit QtWindowTest(LocalDateTime start = {2026, 12, 12, 9, 15, 45, 0}) : time(start) {}

    void start() {
        form = std::make_unique<ClockWindow>(toolkit, services.services());
        ASSERT_TRUE(toolkit.load());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolkit.mainWidget()));
    }

    // Lets the event loop run until `done` or a generous limit passes.
    template <typename F> static bool waitFor(F done, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    QWidget* widget(const char* name) { return toolkit.widgetNamed(name); }

    fake::VirtualTime time;
    fake::FakeServices services{time};
    qt::QtToolkit toolkit{services.services().clock};
    std::unique_ptr<ClockWindow> form;
};

} // namespace nuvra::test
