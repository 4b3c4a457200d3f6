#pragma once

// What every end-to-end test needs before it may start the program: the private session of
// scripts/with-test-session.sh (its Xvfb display, its private system bus, its scratch home) and
// xdotool to drive the window. Outside that session the tests are skipped, never pointed at the
// user's own screen, bus or settings.

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nuvra::test {

// Why the program cannot be run end to end here, if it cannot.
std::optional<std::string> whyNoPrivateSession();

// A name for one case of a table, as the test framework takes it: the words of its
// description joined by underscores.
std::string testName(const char* description);

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = whyNoPrivateSession())
            GTEST_SKIP() << *why;
    }
};

} // namespace nuvra::test
