// The idle time on a real GNOME Wayland session, read as the program reads it: there the X
// server is XWayland's and is not asked, and GNOME's compositor gives its own count, which the
// user's input starts again.

#include "gnome_user.h"

#include "platform/linux/session_idle_time.h"

#include <QDBusConnection>
#include <QThread>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

TEST(GnomeDesktopIdle, MuttersCountGrowsWhileNobodyTouchesAnythingAndAKeyStartsItAgain) {
    const char* desktop = std::getenv("NUVRA_WAYLAND_DESKTOP");
    if (!desktop || std::string(desktop) != "gnome")
        GTEST_SKIP() << "needs the gnome desktop of scripts/with-wayland-desktop.sh (ctest "
                        "starts it)";
    SessionIdleTime idle(QDBusConnection::sessionBus());
    GnomeUser user;
    ASSERT_TRUE(user.failure().empty()) << user.failure();
    ASSERT_TRUE(user.pressKey(XK_Shift_L)) << user.failure();
    std::chrono::milliseconds waited = idle.idleFor();
    for (int polls = 0; waited < 1500ms && polls < 100; ++polls) {
        QThread::msleep(100);
        waited = idle.idleFor();
    }
    ASSERT_GE(waited, 1500ms) << "the idle time did not grow";
    ASSERT_TRUE(user.pressKey(XK_Shift_L)) << user.failure();
    EXPECT_LT(idle.idleFor(), waited);
}

} // namespace
} // namespace nuvra::test
