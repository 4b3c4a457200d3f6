/*
 * Checks ReportThrottle, which lets a report out and then holds back repeats of the same text
 * inside a window given in milliseconds, and ReportOnce, which lets each distinct report out only
 * once. It also checks a ReportOnce admitting with no text, which goes out once.
 */
#include "core/report_throttle.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(ReportThrottle, ARepeatIsHeldBackThenSummarised) {
    ReportThrottle t(10000);
    EXPECT_EQ(t.admit("A failed", 0), "A failed");
    for (int ms = 20; ms < 10000; ms += 20)
        EXPECT_FALSE(t.admit("A failed", ms));
    // At 10000 ms the window opened at 0 has passed. The 499 repeats held back, at 20, 40, and so
    // on up to 9980, are counted in the text. The repeat at 20000 starts a fresh window and goes
    // out with no count.
    EXPECT_EQ(t.admit("A failed", 10000), "A failed (repeated 499 more times)");
    EXPECT_EQ(t.admit("A failed", 20000), "A failed");
}

TEST(ReportThrottle, ReportsTakingTurnsAreEachHeldBack) {
    // Two handlers failing at every tick, one after the other.
    ReportThrottle t(10000);
    EXPECT_EQ(t.admit("A failed", 0), "A failed");
    EXPECT_EQ(t.admit("B failed", 1), "B failed");
    for (int ms = 20; ms < 10000; ms += 20) {
        EXPECT_FALSE(t.admit("A failed", ms));
        EXPECT_FALSE(t.admit("B failed", ms + 1));
    }
    // Each text keeps its own window and count, so B, first sent at 1, is summarised at 10001
    // whatever A did in between.
    EXPECT_EQ(t.admit("B failed", 10001), "B failed (repeated 499 more times)");
}

TEST(ReportThrottle, ManyDistinctReportsAllGoOut) {
    ReportThrottle t(10000);
    // 200 distinct texts one millisecond apart all go out; none holds back another.
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(t.admit("failure " + std::to_string(i), i));
}

TEST(ReportOnce, EachReportGoesOutOnceHoweverLongApart) {
    ReportOnce once;
    EXPECT_TRUE(once.admit("no notification service"));
    EXPECT_TRUE(once.admit("the service refused"));
    EXPECT_FALSE(once.admit("no notification service"));
    ReportOnce any;
    EXPECT_TRUE(any.admit());
    EXPECT_FALSE(any.admit());
}

} // namespace
} // namespace nuvra
