// The fake binding's idle time runs on the virtual time the toolkit's timers run on, so that a
// test of the idle limit passes minutes of inactivity by advancing the toolkit.

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_toolkit.h"
#include "platform/services/platform_error.h"

#include <gtest/gtest.h>

namespace nuvra::test {
namespace {

using std::chrono::milliseconds;

TEST(FakeIdleTime, GrowsWithVirtualTimeFromTheLastInput) {
    fake::VirtualTime time;
    fake::FakeToolkit toolkit(time);
    fake::FakeServices fake(time, toolkit.handlerDispatch());
    IdleTime& idle = fake.services().idle;

    toolkit.advance(90'000);
    EXPECT_EQ(idle.idleFor(), milliseconds(90'000));
    fake.simulateInput();
    toolkit.advance(1'500);
    EXPECT_EQ(idle.idleFor(), milliseconds(1'500));
    // A user already idle for ten minutes when the test began.
    fake.lastInputMs = -600'000;
    EXPECT_EQ(idle.idleFor(), milliseconds(691'500));
    fake.failIdle = "the desktop did not answer";
    EXPECT_THROW(idle.idleFor(), PlatformError);
    EXPECT_EQ(fake.idleAskedAtMs, (std::vector<std::int64_t>{90'000, 91'500, 91'500, 91'500}));
}

} // namespace
} // namespace nuvra::test
