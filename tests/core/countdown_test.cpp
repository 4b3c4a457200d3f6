/*
 * Tests the countdown typed into the time box as "+N" minutes or "+H:MM". The tables cover which
 * texts give minutes, how the end is rounded to a minute boundary, and what ShutdownTimer::arm
 * asks of the recorded actions. The last test checks that the end, written back into the box, is
 * then watched like any typed time.
 */
#include "core/countdown.h"

#include "core/time_text.h"
#include "recorded_shutdown_actions.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

// Every reading falls on one fixed day; only the clock and milliseconds vary.
LocalDateTime readingAt(int hour, int minute, int second, int millisecond = 0) {
    return {2026, 12, 13, hour, minute, second, millisecond};
}

TEST(Countdown, MinutesOrHoursAndMinutesUpToADay) {
    struct Case {
        const char* typed;
        std::optional<int> minutes;
    };
    // Minutes run from 1 to 1439. The hours form needs two minute digits under 60 and a single
    // hour digit, so +9:59 is 599 and +10:00 is refused; "." may stand for ":". Blanks around the
    // text pass, blanks or signs inside it do not, and without the plus the text is not a
    // countdown.
    const Case cases[] = {
        {"+10", 10},
        {"+1", 1},
        {"+1439", 1439},
        {"+0045", 45},
        {" +45 ", 45},
        {"+1:30", 90},
        {"+0:05", 5},
        {"+9:59", 599},
        {"+2.15", 135},
        {"+0", std::nullopt},
        {"+1440", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"+abc", std::nullopt},
        {"+0:00", std::nullopt},
        {"+10:00", std::nullopt},
        {"+1:60", std::nullopt},
        {"+1:5", std::nullopt},
        {"+ 5", std::nullopt},
        {"++5", std::nullopt},
        {"+5m", std::nullopt},
        {"+10000", std::nullopt},
        {"10", std::nullopt},
        {"22:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedCountdownMinutes(c.typed), c.minutes) << '"' << c.typed << '"';
}

// Never sooner than asked: the first minute boundary at or after now + N minutes.
TEST(Countdown, EndsAtTheFirstMinuteBoundaryNoSoonerThanAsked) {
    struct Case {
        const char* what;
        LocalDateTime now;
        int minutes;
        const char* end;
    };
    // For example, 21:47:30 plus 10 minutes is 21:57:30, whose next boundary is 21:58. From
    // 21:47:00 exactly, the sum already sits on 21:57.
    const Case cases[] = {
        {"between boundaries", readingAt(21, 47, 30), 10, "21:58"},
        {"exactly on a boundary", readingAt(21, 47, 0), 10, "21:57"},
        {"a millisecond after a boundary", readingAt(21, 47, 0, 1), 10, "21:58"},
        {"the last millisecond of a minute", readingAt(21, 47, 59, 999), 10, "21:58"},
        {"over midnight", readingAt(23, 55, 10), 10, "00:06"},
        {"onto midnight", readingAt(23, 50, 0), 10, "00:00"},
        {"almost a day from a boundary", readingAt(21, 47, 0), 1439, "21:46"},
        // Rounded up, it would be this very minute of the day, which the watcher takes for now:
        // the minute before, less than a minute short, and not the action at once.
        {"almost a day from within a minute", readingAt(21, 47, 30), 1439, "21:46"},
        {"one minute", readingAt(0, 0, 0), 1, "00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shutdownTimeText(countdownEndMinute(c.minutes, c.now)), c.end) << c.what;
}

TEST(Countdown, ArmingWritesTheEndIntoTheBoxOrRefusesWhatWasTyped) {
    struct Case {
        const char* typed;
        std::vector<std::string> asked;
    };
    // Armed at 21:47:30, +180 ends at 00:47:30 and is rounded to 00:48 of the next day, while
    // +1:30 becomes 23:18. A refused text is echoed in the refusal and nothing else is asked.
    const Case cases[] = {
        {"+10", {"timers W--", "box 21:58", "armed 21:58"}},
        {"+1:30", {"timers W--", "box 23:18", "armed 23:18"}},
        {"+180", {"timers W--", "box 00:48", "armed 00:48"}},
        {"+0", {"refuse Orario inserito non valido... +0"}},
        {"+1440", {"refuse Orario inserito non valido... +1440"}},
        {"+", {"refuse Orario inserito non valido... +"}},
        {"+-5", {"refuse Orario inserito non valido... +-5"}},
        {"+abc", {"refuse Orario inserito non valido... +abc"}},
    };
    for (const Case& c : cases) {
        RecordedActions recorded;
        ShutdownTimer timer(recorded);
        timer.arm(c.typed, readingAt(21, 47, 30));
        EXPECT_EQ(recorded.asked, c.asked) << c.typed;
    }
}

TEST(Countdown, OnceArmedItIsATypedTime) {
    RecordedActions recorded;
    ShutdownTimer timer(recorded);
    timer.arm("+10", readingAt(21, 47, 0));
    // The box now holds the written-back time, which the watcher follows as any typed one.
    timer.shutdownTimeEdited("21:57", readingAt(21, 47, 0));
    // 21*60+57 is 1317. The tick at 21:56:59.999 is still in the minute before, so only the one at
    // 21:57:00 starts the closing stage.
    EXPECT_EQ(timer.watchedMinute(), 21 * 60 + 57);
    timer.watcherTick(readingAt(21, 56, 59, 999));
    EXPECT_FALSE(timer.timers().closingStage);
    timer.watcherTick(readingAt(21, 57, 0));
    EXPECT_TRUE(timer.timers().closingStage);
}

} // namespace
} // namespace nuvra
