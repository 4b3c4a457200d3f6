// The session's start at login (nuvra --autostart): the clock starts minimised, and a clock
// already running is left as it was, the start ending quietly.

#include "end_to_end_session.h"
#include "focus_window.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"
#include "window_manager_state.h"

#include <gtest/gtest.h>

#include <optional>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

const QString ClockBusName = QStringLiteral("io.github.nuvra.Nuvra");

using AutostartProgram = EndToEndTest;

// What a desktop's window manager reads from the window as it maps it: a start at login asks to
// be minimised, a start by the user to be shown.
TEST_F(AutostartProgram, TheClockStartsMinimised) {
    struct Case {
        const char* name;
        QStringList arguments;
        ShownState shown;
    };
    const Case cases[] = {
        {"at login", {QStringLiteral("--autostart")}, ShownState::Iconic},
        {"by the user", {}, ShownState::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        Launch launch;
        launch.arguments = c.arguments;
        NuvraProcess clock(home, launch);
        ASSERT_TRUE(clock.failure().empty()) << clock.failure();
        const auto window = WindowDriver::waitFor(clock.pid(), 10s);
        ASSERT_TRUE(window) << "nuvra showed no window\n" << clock.outputs();
        EXPECT_EQ(initialState(window->id()), c.shown);
        EXPECT_EQ(window->caption().rfind("Nuvra ", 0), 0u) << "armed: " << window->caption();
        clock.terminate();
        ASSERT_TRUE(clock.waitForExit(10s)) << clock.outputs();
        EXPECT_EQ(clock.standardOutput(), "");
        EXPECT_EQ(clock.standardError(), "");
        ASSERT_TRUE(spinUntil([] { return !sessionNameIsOwned(ClockBusName); }));
    }
}

// The user started the clock before the session's own start came: it keeps the keyboard focus
// where the user put it, its window and caption as they were, and the later start says nothing.
TEST_F(AutostartProgram, AClockAlreadyRunningIsLeftAsItWasAndTheStartEndsQuietly) {
    ScratchHome home;
    ASSERT_TRUE(home.failure().empty()) << home.failure();
    NuvraProcess clock(home, {});
    ASSERT_TRUE(clock.failure().empty()) << clock.failure();
    ASSERT_TRUE(spinUntil([] { return sessionNameIsOwned(ClockBusName); })) << clock.outputs();
    const auto window = WindowDriver::waitFor(clock.pid(), 10s);
    ASSERT_TRUE(window) << "nuvra showed no window\n" << clock.outputs();
    const std::string caption = window->caption();
    FocusWindow elsewhere;
    ASSERT_TRUE(elsewhere.failure().empty()) << elsewhere.failure();
    elsewhere.takeFocus();
    ASSERT_EQ(focusedWindow(), elsewhere.id());
    // As before a second start by the user, which then raises the clock (SessionClock): the
    // pointer passes over the clock, so that the X server would take its focus request.
    runXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                QString::number(window->id()), QStringLiteral("20"), QStringLiteral("20")});

    Launch atLogin;
    atLogin.arguments = {QStringLiteral("--autostart")};
    NuvraProcess second(home, atLogin);
    ASSERT_TRUE(second.failure().empty()) << second.failure();
    ASSERT_TRUE(second.waitForExit(10s)) << "the start at login did not end\n" << second.outputs();
    EXPECT_TRUE(second.exitedNormally()) << second.outputs();
    EXPECT_EQ(second.exitCode(), 0) << second.outputs();
    EXPECT_EQ(second.standardOutput(), "");
    EXPECT_EQ(second.standardError(), "");

    // The running clock answers a request only once its handler has run: by now a raise would
    // have asked for the focus.
    spinFor(200);
    EXPECT_EQ(focusedWindow(), elsewhere.id()) << "the running clock was raised";
    EXPECT_EQ(window->caption(), caption);
    EXPECT_EQ(shownWindows(clock.pid(), "^Nuvra "), std::vector<unsigned long>{window->id()});
    EXPECT_FALSE(clock.waitForExit(0ms)) << "the running clock ended\n" << clock.outputs();
}

} // namespace
} // namespace nuvra::test
