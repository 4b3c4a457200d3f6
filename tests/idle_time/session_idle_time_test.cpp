// The idle time as the program asks it of the session: the X server's own count on X11, the
// desktop's monitor on the session bus elsewhere, the first that answers.

#include "platform/linux/session_idle_time.h"

#include "platform/services/platform_error.h"
#include "private_bus.h"
#include "private_xvfb.h"
#include "scoped_env.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nuvra {
namespace {

using std::chrono::milliseconds;
using test::ScopedEnv;
using test::StandIn;
using ::testing::AllOf;
using ::testing::HasSubstr;

class SessionIdleTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = test::whyNoPrivateSessionBus())
            GTEST_SKIP() << *why;
    }

    // GNOME's ("gnome") or KDE's ("kde") monitor answering `idle` (milliseconds, "refuse" or
    // "silent") until the test ends.
    StandIn& monitor(const QString& desktop, const QString& idle) {
        m_monitors.push_back(StandIn::idleMonitor(desktop, idle));
        EXPECT_EQ(m_monitors.back()->failure(), "");
        return *m_monitors.back();
    }

    // What the session answers, or why it cannot.
    std::string idleOrFailure() {
        try {
            return std::to_string(m_idle.idleFor().count()) + " ms";
        } catch (const PlatformError& error) {
            return error.what();
        }
    }

    std::vector<std::unique_ptr<StandIn>> m_monitors;
    SessionIdleTime m_idle{QDBusConnection::sessionBus()};
};

// A Wayland session: its X server, if any, is XWayland's and is not asked.
class WaylandIdleTime : public SessionIdleTimeTest {
    ScopedEnv m_wayland{"WAYLAND_DISPLAY", "wayland-nuvra-test"};
};

TEST_F(WaylandIdleTime, TakesTheFirstDesktopMonitorThatAnswers) {
    struct Case {
        const char* name;
        QString gnome; // what each monitor answers; empty when the desktop has none
        QString kde;
        std::string idle;
        std::size_t kdeCalls;
    };
    const Case cases[] = {
        {"GNOME's compositor", "90000", "", "90000 ms", 0},
        {"KDE's screen locker, in milliseconds", "", "4500", "4500 ms", 1},
        {"GNOME's before KDE's", "90000", "4500", "90000 ms", 0},
        {"KDE's where GNOME's refuses", "refuse", "4500", "4500 ms", 1},
        {"GNOME's count past 32 bits, taken whole", "5000000000", "", "5000000000 ms", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.gnome.isEmpty())
            monitor("gnome", c.gnome);
        StandIn* kde = c.kde.isEmpty() ? nullptr : &monitor("kde", c.kde);
        EXPECT_EQ(idleOrFailure(), c.idle);
        if (kde) {
            EXPECT_EQ(kde->calls().size(), c.kdeCalls);
        }
        m_monitors.clear();
    }
}

TEST_F(WaylandIdleTime, GivesUpOnAMonitorThatHangsAndAsksTheNext) {
    StandIn& gnome = monitor("gnome", "silent");
    monitor("kde", "4500");
    EXPECT_EQ(idleOrFailure(), "4500 ms");
    EXPECT_EQ(gnome.calls().size(), 1u);
}

TEST_F(WaylandIdleTime, WithoutAnAnswerSaysWhatEachMonitorSaid) {
    // KDE's screen locker refuses the call on Wayland; GNOME's compositor is not there.
    monitor("kde", "refuse");
    EXPECT_THAT(
        idleOrFailure(),
        AllOf(HasSubstr("cannot tell how long the user has been idle"),
              HasSubstr("is not asked on a Wayland session"),
              HasSubstr("org.gnome.Mutter.IdleMonitor (org.gnome.Mutter.IdleMonitor.GetIdletime): "
                        "org.freedesktop.DBus.Error.ServiceUnknown"),
              HasSubstr("org.freedesktop.ScreenSaver (org.freedesktop.ScreenSaver."
                        "GetSessionIdleTime): org.freedesktop.DBus.Error.NotSupported")));
}

// An X11 session: the session's own Xvfb, where nothing types.
class X11IdleTime : public SessionIdleTimeTest {
    ScopedEnv m_noWayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv m_noSessionType{"XDG_SESSION_TYPE", nullptr};
};

TEST_F(X11IdleTime, TheXServersCountGrowsWhileNobodyTouchesAnything) {
    // The X server is asked first, even where a desktop's monitor would answer.
    StandIn& gnome = monitor("gnome", "123456789");
    const milliseconds first = m_idle.idleFor();
    // A sane count: the test's Xvfb started moments ago, and its devices have had no input.
    EXPECT_GE(first.count(), 0);
    EXPECT_LT(first, std::chrono::minutes(10));
    milliseconds later = first;
    const QDeadlineTimer deadline(10000);
    while (later <= first && !deadline.hasExpired()) {
        QThread::msleep(50);
        later = m_idle.idleFor();
    }
    EXPECT_GT(later, first);
    EXPECT_EQ(gnome.calls().size(), 0u);
}

TEST_F(X11IdleTime, AnXServerWithoutTheExtensionLeavesItToTheDesktop) {
    test::PrivateXvfb bare({"-extension", "MIT-SCREEN-SAVER"});
    ASSERT_EQ(bare.error(), "");
    ScopedEnv display("DISPLAY", bare.display().c_str());
    EXPECT_THAT(idleOrFailure(),
                AllOf(HasSubstr("cannot read the idle time of the X11 display " + bare.display() +
                                ": the X server has no MIT-SCREEN-SAVER extension"),
                      HasSubstr("org.gnome.Mutter.IdleMonitor"),
                      HasSubstr("org.freedesktop.ScreenSaver")));
    monitor("kde", "4500");
    EXPECT_EQ(idleOrFailure(), "4500 ms");
}

} // namespace
} // namespace nuvra
