/*
 * Checks fittedOuterSize, which adds the frame, outer minus inner size, to the content size, and
 * centredOrigin, which rounds the free space half to even and halves it toward zero; infinity, NaN
 * and 3e38 make either throw domain_error.
 */
#include "core/window_fit.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace nuvra {
namespace {

TEST(WindowFit, KeepsTheFrameAndFitsTheContent) {
    // 8-pixel frame, 404-pixel picture box: the window grows to 412 pixels outside.
    EXPECT_EQ(fittedOuterSize(7000, 7000 - 120, 6060), 6060 + 120);
    EXPECT_EQ(fittedOuterSize(6180, 6060, 6060), 6180);
}

// Free space 9215 halves to 4607.5, kept as 4607; -301 gives -150, not -151, because halving
// truncates toward zero.
TEST(WindowFit, CentringRoundsThenHalvesTowardZero) {
    struct Case {
        const char* name;
        float screen, window, origin;
    };
    const Case cases[] = {
        {"odd free space leaves the extra twip right", 9215 + 6180, 6180, 4607},
        {"even free space", 28800, 6180, 11310},
        {"smaller screen truncates toward zero", 5879, 6180, -150},
        {"even negative", 5880, 6180, -150},
        {"half rounds to even (down)", 1000.5f, 0, 500},
        {"half rounds to even (up)", 1001.5f, 0, 501},
        {"no space", 6180, 6180, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(centredOrigin(c.screen, c.window), c.origin);
    }
}

TEST(WindowFit, NonFiniteResultsAbortTheFit) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_THROW(fittedOuterSize(inf, 0, 0), std::domain_error);
    EXPECT_THROW(centredOrigin(inf, 0), std::domain_error);
    EXPECT_THROW(centredOrigin(std::numeric_limits<float>::quiet_NaN(), 0), std::domain_error);
    EXPECT_THROW(centredOrigin(3e38f, 0), std::domain_error);
}

} // namespace
} // namespace nuvra
