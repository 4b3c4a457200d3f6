#pragma once

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"

#include <gtest/gtest.h>
#include <memory>

namespace nuvra::test {

// The real window on a binding's toolkit, with the services faked: a test picks the wall-clock
// time, starts the window and lets the binding handle its events. `Binding` says how its toolkit
// is made, shown and run (qt_fixture.h, win32_fixture.h, window_fixture.h).
template <typename Binding> class ToolkitWindowTest : public ::testing::Test {
protected:
    explicit ToolkitWindowTest(LocalDateTime start = Binding::startTime) : time(start) {}

    void start() {
        clockWindow = std::make_unique<ClockWindow>(toolkit, services.services());
        Binding::show(toolkit);
    }

    // Lets the toolkit handle its events until `done` or a generous limit passes.
    template <typename F> bool waitFor(F done, int ms = 3000) {
        return Binding::waitFor(toolkit, done, ms);
    }

    fake::VirtualTime time;
    typename Binding::Parts parts{time};
    typename Binding::Toolkit& toolkit = parts.toolkit;
    fake::FakeServices& services = parts.services;
    std::unique_ptr<ClockWindow> clockWindow;
};

} // namespace nuvra::test
