#include "core/report_throttle.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

TEST(ReportThrottle, ARepeatIsHeldBackThenSummarised) {
    ReportThrottle t(10000);
    EXPECT_EQ(t.admit("A failed", 0), "A failed");
    for (int ms = 20; ms < 10000; ms += 20)
        EXPECT_FALSE(t.admit("A failed", ms));
    EXPECT_EQ(t.admit("A failed", 10000), "A failed (repeated 499 more times)");
}

TEST(ReportThrottle, ADifferentReportGoesOutAtOnce) {
    ReportThrottle t(10000);
    EXPECT_TRUE(t.admit("A failed", 0));
    EXPECT_EQ(t.admit("B failed", 1), "B failed");
    EXPECT_EQ(t.admit("A failed", 2), "A failed");
}

} // namespace
} // namespace nuvra
