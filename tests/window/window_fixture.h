#pragma once

#include "app/clock_window.h"
#include "platform/fake/fake_services.h"
#include "platform/fake/fake_toolkit.h"

#include <gtest/gtest.h>

#include <memory>

namespace nuvra::test {

// The real window on the fake binding: a test picks the wall-clock time, starts the window and
// advances virtual time.
class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(LocalDateTime start = {2026, 12, 12, 21, 47, 5, 0}) : time(start) {}

    void start() {
        form = std::make_unique<ClockWindow>(toolkit, services.services());
        toolkit.run();
    }

    fake::FakePictureBox& picture() { return dynamic_cast<fake::FakePictureBox&>(form->dial); }

    fake::VirtualTime time;
    fake::FakeToolkit toolkit{time};
    fake::FakeServices services{time, toolkit.handlerDispatch()};
    std::unique_ptr<ClockWindow> form;
};

} // namespace nuvra::test
