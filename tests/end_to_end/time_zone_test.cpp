// The real program with the time zone changed under it while it runs, as the desktop changes it
// for a traveller: inside a private /etc of its own, so this machine's zone is never touched.
// Started in UTC at 20:59 and armed for 22:00, an hour away; moved to Paris (UTC+1 in winter),
// it draws 21:59 at once, and switches off when Paris's wall clock shows 22:00.

#include "armed_start.h"
#include "ini_text.h"
#include "private_etc.h"
#include "window_manager_state.h"
#include "xwd_image.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

// Light red, which the dial picture does not have, for the hour hand alone.
const std::string HourHandInLightRed = "[Hands]\nHcolor=\" 12\"\n";
constexpr Rgb LightRed{0xFF, 0x55, 0x55};

// How the hour hand lies, from the box around its pixels: at 20:59 it points at nine o'clock
// and lies flat; at 21:59 it points between ten and eleven, and its box is about as tall as it
// is wide. Nothing, with the reason in `error`, when the picture cannot be taken or the hand is
// not in it.
std::optional<double> hourHandSlope(unsigned long window, std::string& error) {
    const auto picture = grabWindow(window, error);
    if (!picture)
        return std::nullopt;
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if (picture->pixel(x, y) == LightRed) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        error = "no pixel of the hour hand's colour in the window";
        return std::nullopt;
    }
    return static_cast<double>(bottom - top + 1) / (right - left + 1);
}

// Whether the hour hand comes to lie as `flat` says within `limit`.
bool hourHandLies(unsigned long window, bool flat, std::chrono::milliseconds limit,
                  std::string& error) {
    const QDeadlineTimer deadline(limit);
    std::optional<double> slope;
    do {
        slope = hourHandSlope(window, error);
        if (slope && (flat ? *slope < 0.25 : *slope > 0.5))
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    if (slope)
        error = "the box around the hour hand is " + std::to_string(*slope) +
                " times as tall "
                "as it is wide";
    return false;
}

class TimeZone : public FaultWhileArmedTest {};

TEST_F(TimeZone, AZoneChangedWhileArmedIsDrawnAndTheArmedTimeComesOnTheNewWallClock) {
    if (QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty())
        GTEST_SKIP() << "xwd is not installed (Debian: x11-apps)";
    struct Case {
        const char* name;
        // Shown, as after a restore from the task bar, so that the hands are drawn every
        // second; otherwise minimised, as Attiva leaves it, when the watcher looks at the
        // clock only as each minute begins.
        bool shown;
        // When the zone changes, from when Paris's wall clock shows 22:00: just before, or
        // once that minute has begun, as when a laptop wakes up in another country.
        long long changeAtMs;
        // Moved into 21:59, the program gives the one-minute warning, which finds no
        // notification service in the test session and says so.
        bool warnsOfTheLastMinute;
    };
    const Case cases[] = {
        {"shown, moved to Paris just before 22:00 there", true, -2500, true},
        {"minimised, moved to Paris once 22:00 there has begun", false, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTextFile(m_home.settingsFilePath(), HourHandInLightRed);
        StandIn logind({"--login1", "answer"});
        ASSERT_TRUE(logind.failure().empty()) << logind.failure();

        ArmedProgram armed;
        armed.startHour = 20; // in UTC, an hour before the armed 22:00
        armed.leadMs = 10000;
        Launch launch;
        launch.privateEtcZone = QStringLiteral("Etc/UTC");
        ASSERT_NO_FATAL_FAILURE(launchArmed(armed, m_home, launch));
        if (const auto why = whyEtcIsNotPrivate(std::to_string(armed.nuvra->pid())))
            GTEST_SKIP() << *why;
        const long long minute = armed.minuteStartMs();
        const unsigned long window = armed.window->id();
        std::string error;
        if (c.shown) {
            ASSERT_TRUE(setWindowManagerState(window, ShownState::Iconic));
            ASSERT_TRUE(setWindowManagerState(window, ShownState::Normal));
            ASSERT_TRUE(hourHandLies(window, true, 3s, error))
                << "20:59 in UTC is not drawn: " << error;
        }
        m_elsewhere.takeFocus();
        ASSERT_LT(realtimeMs(), minute + c.changeAtMs) << "the program took too long to arm";
        sleepUntil(minute + c.changeAtMs);
        EXPECT_TRUE(powerOffs(logind).empty()) << "the sequence started at 22:00 in UTC's hour";

        ASSERT_EQ(changeTimeZone(armed.nuvra->pid(), QStringLiteral("Europe/Paris")), "");
        const long long changedAt = realtimeMs();
        if (c.shown) {
            EXPECT_TRUE(hourHandLies(window, false, 1500ms, error))
                << "21:59 in Paris is not drawn within a second and a half: " << error;
            EXPECT_TRUE(powerOffs(logind).empty()) << "the sequence started before 22:00 in Paris";
        }

        // The sequence starts as the minute is seen, then the first stage's 500 ms: well within
        // these 3 s on a busy machine, and a program that missed the change would come an hour
        // or a minute late.
        const long long from = std::max(minute, changedAt);
        const auto calls = waitForPowerOffs(logind, 1, from + 3000);
        ASSERT_FALSE(calls.empty()) << "22:00 in Paris passed without the sequence within 3 s\n"
                                    << armed.nuvra->outputs();
        EXPECT_GE(calls.front().realtimeMs, from) << "started before 22:00 in Paris";

        armed.nuvra->terminate();
        ASSERT_TRUE(armed.nuvra->waitForExit(10s));
        EXPECT_EQ(armed.nuvra->exitCode(), 0) << armed.nuvra->outputs();
        const std::string warningNotShown = "nuvra: the warning before the switch-off was not "
                                            "shown: no notification service answers";
        EXPECT_EQ(armed.nuvra->standardError().starts_with(warningNotShown), c.warnsOfTheLastMinute)
            << armed.nuvra->outputs();
        EXPECT_EQ(linesOf(armed.nuvra->standardError()).size(), c.warnsOfTheLastMinute ? 1 : 0)
            << armed.nuvra->outputs();
    }
}

} // namespace
} // namespace nuvra::test
