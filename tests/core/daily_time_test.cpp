// "Ogni giorno": one armed time, kept and armed again every day until disarmed.

#include "core/shutdown_timer.h"

#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra {
namespace {

using A = ShutdownAction;
using Asked = std::vector<std::string>;

LocalDateTime on(int day, int hour, int minute, int second = 0) {
    return {2026, 12, day, hour, minute, second, 0};
}

// A timer armed from the box for 22:00 every day, with `action`, on the 13th at 21:50.
class DailyTimer {
public:
    explicit DailyTimer(A action) {
        recorded.acceptSleep = true;
        timer.chooseAction(action);
        timer.chooseDaily(true);
        timer.arm("22:00", on(13, 21, 50));
    }
    Asked next() { return std::exchange(recorded.asked, {}); }

    RecordedActions recorded;
    ShutdownTimer timer{recorded};
};

TEST(DailyTime, ArmedFromTheBoxItIsKeptAnnouncedAndArmedAgainAfterTheAction) {
    DailyTimer d(A::Lock);
    EXPECT_EQ(d.next(),
              (Asked{"timers W--", "box 22:00", "armed 22:00 lock daily", "keep daily 22:00"}));
    d.timer.watcherTick(on(13, 22, 0, 0));
    // Taken: armed again for the same minute, not acted on again while the clock is in it.
    EXPECT_EQ(d.next(), (Asked{"timers W--S", "lock", "withdraw", "timers W--", "box 22:00",
                               "armed 22:00 lock daily"}));
    EXPECT_TRUE(d.timer.dailyArmed());
    EXPECT_EQ(d.timer.watchedMinute(), std::nullopt) << "no fast ticks for the rest of the minute";
    d.timer.watcherTick(on(13, 22, 0, 40));
    EXPECT_EQ(d.next(), Asked{});
    // The next day, warned and acted on as the first.
    for (int minute : {1, 2})
        d.timer.watcherTick(on(13, 22, minute));
    d.timer.watcherTick(on(14, 21, 55));
    d.timer.watcherTick(on(14, 21, 59));
    EXPECT_EQ(d.next(), (Asked{"warn 5 for 22:00", "warn 1 for 22:00"}));
    d.timer.watcherTick(on(14, 22, 0));
    EXPECT_EQ(d.next()[1], "lock");
}

// A machine that slept from the action until the next evening sees no tick in between: the day,
// not a tick in another minute, tells the next day's minute from the one acted on.
TEST(DailyTime, AfterASleepThroughTheNightTheNextEveningStillComes) {
    DailyTimer d(A::Suspend);
    d.timer.watcherTick(on(13, 22, 0, 1));
    d.next();
    d.timer.watcherTick(on(14, 22, 0, 30));
    EXPECT_EQ(d.next(), (Asked{"timers W--S", "suspend", "withdraw", "timers W--", "box 22:00",
                               "armed 22:00 suspend daily"}));
}

TEST(DailyTime, SnoozeMovesTodaysOnlyAndDisarmTurnsItOff) {
    DailyTimer d(A::Suspend);
    d.next();
    d.timer.snooze(on(13, 21, 58));
    EXPECT_EQ(d.next(), (Asked{"box 22:10", "armed 22:10 suspend"}));
    EXPECT_FALSE(d.timer.dailyArmed());
    d.timer.watcherTick(on(13, 22, 10));
    // The sleep taken at 22:10 leaves the daily 22:00 armed for tomorrow.
    EXPECT_EQ(d.next(), (Asked{"timers W--S", "suspend", "withdraw", "timers W--", "box 22:00",
                               "armed 22:00 suspend daily"}));
    d.timer.disarm();
    EXPECT_EQ(d.next(), (Asked{"timers ---", "disarmed", "keep daily none"}));
    EXPECT_FALSE(d.timer.daily());
    d.timer.arm("23:00", on(13, 22, 30));
    EXPECT_EQ(d.next(), (Asked{"timers W--", "box 23:00", "armed 23:00 suspend"}));
}

TEST(DailyTime, ChosenWhileArmedItKeepsTheArmedTimeOrNoLonger) {
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    timer.arm("07:30", on(13, 6, 0));
    recorded.asked.clear();
    timer.chooseDaily(true);
    EXPECT_EQ(recorded.asked, (Asked{"armed 07:30 daily", "keep daily 07:30"}));
    recorded.asked.clear();
    timer.chooseDaily(false);
    EXPECT_EQ(recorded.asked, (Asked{"armed 07:30", "keep daily none"}));
    EXPECT_TRUE(timer.armed());
}

// A new time takes the place of the daily one, whatever its road.
TEST(DailyTime, AnotherArmingTakesItsPlace) {
    DailyTimer d(A::PowerOff);
    d.next();
    ShutdownRequest once{
        .kind = ShutdownRequest::Kind::Countdown, .minutes = 30, .action = {}, .daily = false};
    d.timer.arm(once, on(13, 21, 55));
    EXPECT_EQ(d.next(), (Asked{"box 22:25", "armed 22:25", "keep daily none"}));
    ShutdownRequest daily{
        .kind = ShutdownRequest::Kind::TimeOfDay, .minutes = 23 * 60, .action = {}, .daily = true};
    d.timer.arm(daily, on(13, 21, 56));
    EXPECT_EQ(d.next(), (Asked{"box 23:00", "armed 23:00 daily", "keep daily 23:00"}));
}

// A machine switched off at the daily time may be back within the minute: the stored time
// then waits for the next day. Found earlier in the day, it is today's.
TEST(DailyTime, FoundAtStartUpItIsArmedForItsNextComingNeverAtOnce) {
    struct Case {
        LocalDateTime start;
        LocalDateTime actsAt;
    };
    const Case cases[] = {{on(13, 22, 0, 30), on(14, 22, 0)}, {on(13, 8, 0), on(13, 22, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.hour);
        RecordedActions recorded;
        ShutdownTimer timer(recorded);
        timer.armDaily(22 * 60, c.start);
        EXPECT_EQ(recorded.asked, (Asked{"timers W--", "box 22:00", "armed 22:00 daily"}))
            << "nothing written: it is what the settings hold";
        timer.watcherTick(c.start);
        LocalDateTime before = c.actsAt;
        before.hour = 21;
        timer.watcherTick(before);
        recorded.asked.clear();
        timer.watcherTick(c.actsAt);
        EXPECT_EQ(recorded.asked, (Asked{"timers WC-"}));
    }
}

} // namespace
} // namespace nuvra
