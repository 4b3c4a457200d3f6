// Which of Windows' messages tell the window that its wall clock changed, and what the window
// answers them; the effect on the real window is in win32_pacing_test.cpp.

#include "platform/win32/wall_clock_changes.h"

#include <gtest/gtest.h>

#include <optional>

namespace nuvra::win32 {
namespace {

TEST(WallClockChanges, AClockSetAZoneChangeOrAResumeIsTold) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool told;
        std::optional<LRESULT> answer; // none: the default handling answers
    };
    const Case cases[] = {
        {"the clock was set", WM_TIMECHANGE, 0, true, 0},
        {"a setting changed, maybe the zone", WM_SETTINGCHANGE, 0, true, std::nullopt},
        {"woke by itself", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true, TRUE},
        {"woken by the user", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true, TRUE},
        {"going to sleep", WM_POWERBROADCAST, PBT_APMSUSPEND, false, TRUE},
        {"anything else", WM_SIZE, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int told = 0;
        const WallClockChanges changes([&] { ++told; });
        EXPECT_EQ(changes.handle(c.message, c.wParam), c.answer);
        EXPECT_EQ(told, c.told ? 1 : 0);
    }
}

} // namespace
} // namespace nuvra::win32
