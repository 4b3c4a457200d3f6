#pragma once

#include "app/frm_vantor.h"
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
        form = std::make_unique<frmVantor>(toolkit, services.services());
        toolkit.run();
    }

    fake::FakePictureBox& picture() {
        return dynamic_cast<fake::FakePictureBox&>(form->picBackGround);
    }

    fake::VirtualTime time;
    fake::FakeToolkit toolkit{time};
    fake::FakeServices services{time, toolkit.handlerDispatch()};
    std::unique_ptr<frmVantor> form;
};

} // namespace nuvra::test
