// The keys on real Wayland desktops, sent through the desktop portal each desktop comes with, as
// the real program sends them: started under scripts/with-wayland-desktop.sh (its window an X11
// one on the session's Xvfb display, its keys for whatever Wayland window has the focus),
// armed a few seconds before 22:00 as a user arms it, with a native Wayland window (wev)
// focused on the desktop to receive the keys, and the stand-in for logind on the private system
// bus recording the power-off.
//
// KDE Plasma 5.27 grants a keyboard-only session without asking. GNOME 43 asks in a dialog,
// which the tests answer as a user would, with the pointer (GnomeUser).

#include "armed_start.h"
#include "end_to_end_session.h"
#include "gnome_user.h"
#include "key_stream.h"
#include "nuvra_process.h"
#include "portal_sessions.h"
#include "private_bus.h"
#include "wev_window.h"

#include "core/shutdown_keys.h"

#include <QFileInfo>
#include <QThread>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// The programs each desktop needs, as scripts/install-deps.sh --tests installs them.
struct Desktop {
    const char* name;
    std::vector<const char*> programs;
};
const Desktop Kde{"kde",
                  {"/usr/bin/kwin_wayland",
                   "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde",
                   "/usr/libexec/xdg-desktop-portal", "/usr/bin/wev"}};
const Desktop Gnome{"gnome",
                    {"/usr/bin/gnome-shell", "/usr/libexec/xdg-desktop-portal-gnome",
                     "/usr/libexec/xdg-desktop-portal", "/usr/bin/wev"}};

std::optional<std::string> whyNotOn(const Desktop& desktop) {
    for (const char* program : desktop.programs) {
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return std::string(program) + " is not installed (scripts/install-deps.sh --tests)";
    }
    if (const char* why = std::getenv("NUVRA_NO_WAYLAND_DESKTOP"))
        return why;
    const char* running = std::getenv("NUVRA_WAYLAND_DESKTOP");
    if (!running || running != std::string(desktop.name))
        return std::string("needs the ") + desktop.name +
               " desktop of scripts/with-wayland-desktop.sh (ctest starts it)";
    return std::nullopt;
}

class WaylandDesktopKeys : public EndToEndTest {
protected:
    explicit WaylandDesktopKeys(const Desktop& desktop) : m_desktop(desktop) {}

    void SetUp() override {
        EndToEndTest::SetUp();
        if (IsSkipped())
            return;
        if (const auto why = whyNoFakeClock())
            GTEST_SKIP() << *why;
        if (const auto why = whyNotOn(m_desktop))
            GTEST_SKIP() << *why;
        ASSERT_TRUE(m_home.failure().empty()) << m_home.failure();
        ASSERT_TRUE(m_logind.failure().empty()) << m_logind.failure();
        ASSERT_NO_FATAL_FAILURE(prepareDesktop());
        m_window.emplace();
        ASSERT_TRUE(m_window->failure().empty()) << m_window->failure();
        ASSERT_TRUE(m_window->waitForFocus(10s))
            << "wev did not get the keyboard focus on the desktop\n"
            << m_window->output();
    }

    virtual void prepareDesktop() {}

    // Starts the program on the session's displays ($WAYLAND_DISPLAY of the desktop, so that it
    // types through the portal) and arms it for 22:00.
    void launchArmed() {
        ASSERT_NO_FATAL_FAILURE(nuvra::test::launchArmed(m_armed, m_home, Launch{}));
        ASSERT_TRUE(m_armed.armedInTime()) << "arming took longer than the lead before 22:00";
    }

    std::string outputs() const {
        return "nuvra:\n" + m_armed.nuvra->outputs() + "\nwev:\n" + m_window->output();
    }

    void expectNoKeysBeforeTheMinute() {
        sleepUntil(m_armed.minuteStartMs() - 500);
        EXPECT_EQ(described(m_window->keys()), std::vector<std::string>{})
            << "keys reached the window before 22:00\n"
            << outputs();
    }

    void expectPowerOff() {
        ASSERT_FALSE(waitForPowerOffs(m_logind, 1, m_armed.minuteStartMs() + 5000).empty())
            << "no power-off request within 5 s after 22:00\n"
            << outputs();
    }

    // The keys that close the window at the first stage, and from then on only whole sets of
    // them (the first stage comes again) or of the Tab and Enter that each repeat of the
    // power-off request types; the last set may be cut short, still coming. Looked at a second
    // after the first stage, when both stages have run.
    void expectWholeSequencesInOrder() {
        const std::vector<std::string> closing = eventsOf(shutdownKeys().closeActiveWindow);
        const std::vector<std::string> repeat = eventsOf(shutdownKeys().confirmEachRepeat);
        ASSERT_GE(m_window->waitForKeys(closing.size(), 5s).size(), closing.size()) << outputs();
        sleepUntil(m_armed.minuteStartMs() + 1500);
        const std::vector<std::string> received = described(m_window->keys());
        EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + closing.size()),
                  closing)
            << outputs();
        EXPECT_EQ(strayKey(received, {closing, repeat}), received.size())
            << "received, in order: " << ::testing::PrintToString(received) << "\n"
            << outputs();
    }

    const Desktop& m_desktop;
    ScratchHome m_home;
    StandIn m_logind{{"--login1", "answer"}};
    ArmedProgram m_armed;
    std::optional<WevWindow> m_window;
};

class KdeDesktopKeys : public WaylandDesktopKeys {
protected:
    KdeDesktopKeys() : WaylandDesktopKeys(Kde) {}
};

TEST_F(KdeDesktopKeys, TheFocusedWindowReceivesTheWholeSequenceAtTheMinuteThenThePowerOffComes) {
    ASSERT_NO_FATAL_FAILURE(launchArmed());
    expectNoKeysBeforeTheMinute();
    ASSERT_NO_FATAL_FAILURE(expectPowerOff());
    expectWholeSequencesInOrder();
}

TEST_F(KdeDesktopKeys, ThePortalSessionIsOpenWhileArmedAndClosedOnDisattiva) {
    ASSERT_NO_FATAL_FAILURE(launchArmed());
    EXPECT_EQ(waitForPortalSessions(1).size(), 1u) << "no portal session while armed\n"
                                                   << outputs();
    // Disattiva sits where Attiva was; the caption stays as it is.
    m_armed.window->clickCommandButton();
    EXPECT_EQ(waitForPortalSessions(0), std::vector<std::string>{})
        << "the portal session stayed open after the click on Disattiva\n"
        << outputs();
}

// Where the portal's dialog puts its controls on the 1024x768 screen: the dialog is centred,
// "Cancel" and "Share" in its header bar, the "Allow remote interaction" switch in its one row.
// Share is greyed out until the switch is on.
struct ScreenPoint {
    int x;
    int y;
};
constexpr ScreenPoint AllowSwitch{691, 324};
constexpr ScreenPoint ShareButton{714, 272};
constexpr ScreenPoint CancelButton{312, 272};

class GnomeDesktopKeys : public WaylandDesktopKeys {
protected:
    GnomeDesktopKeys() : WaylandDesktopKeys(Gnome) {
        // Time to see the dialog come and answer it before 22:00.
        m_armed.leadMs = 10000;
    }

    // GNOME starts in its overview, where a new window gets no focus: the user leaves it.
    void prepareDesktop() override {
        m_user.emplace();
        ASSERT_TRUE(m_user->pressKey(XK_Escape)) << m_user->failure();
    }

    // The dialog comes over the focused window, taking the focus; once answered, the focus
    // returns.
    void answerDialog(const std::vector<ScreenPoint>& clicks) {
        ASSERT_TRUE(m_window->waitForFocusLost(10s))
            << "no dialog came over the window after arming\n"
            << outputs();
        for (const ScreenPoint& point : clicks)
            ASSERT_TRUE(m_user->click(point.x, point.y)) << m_user->failure();
        ASSERT_TRUE(m_window->waitForFocus(5s)) << "the dialog did not go after the clicks on it\n"
                                                << outputs();
    }

    std::optional<GnomeUser> m_user;
};

TEST_F(GnomeDesktopKeys, SharingTheKeyboardInTheDialogLetsTheWholeSequenceThrough) {
    ASSERT_NO_FATAL_FAILURE(launchArmed());
    ASSERT_NO_FATAL_FAILURE(answerDialog({AllowSwitch, ShareButton}));
    expectNoKeysBeforeTheMinute();
    ASSERT_NO_FATAL_FAILURE(expectPowerOff());
    expectWholeSequencesInOrder();
}

TEST_F(GnomeDesktopKeys, CancellingTheDialogKeepsEveryKeyBackButThePowerOffComes) {
    ASSERT_NO_FATAL_FAILURE(launchArmed());
    ASSERT_NO_FATAL_FAILURE(answerDialog({CancelButton}));
    ASSERT_NO_FATAL_FAILURE(expectPowerOff());
    // The repeats of the request would type too: give them their time.
    QThread::msleep(1000);
    EXPECT_EQ(described(m_window->keys()), std::vector<std::string>{})
        << "keys reached the window after the dialog was cancelled\n"
        << outputs();
}

} // namespace
} // namespace nuvra::test
