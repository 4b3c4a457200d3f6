#include "platform/win32/last_input_idle_time.h"
#include "platform/win32/win32_error.h"
#include "private_wine_session.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace nuvra::win32 {
namespace {

using std::chrono::milliseconds;

// Stands in for the two tick counts: the last input's and now's.
LastInputIdleTime::TickCalls ticks(DWORD lastInput, DWORD now) {
    return {[lastInput](LASTINPUTINFO* info) {
                if (info->cbSize != sizeof(LASTINPUTINFO)) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return FALSE;
                }
                info->dwTime = lastInput;
                return TRUE;
            },
            [now] { return now; }};
}

// Both counts wrap after 49.7 days; the idle time does not.
TEST(LastInputIdleTimeTest, TheTimeSinceTheLastInputAcrossTheTickCountsWrap) {
    struct Case {
        const char* name;
        DWORD lastInput;
        DWORD now;
        milliseconds idle;
    };
    const Case cases[] = {
        {"a minute", 1'000, 61'000, milliseconds(60'000)},
        {"input just now", 5'000, 5'000, milliseconds(0)},
        {"the count wrapped since the input", 0xffff'f000u, 0x0000'1000u, milliseconds(0x2000)},
        {"the input at the wrap itself", 0, 90'000, milliseconds(90'000)},
        {"a day before the wrap", 0xffff'ffffu - 86'400'000u, 0xffff'ffffu,
         milliseconds(86'400'000)},
        {"24.8 days, the longest told", 0, 0x7fff'ffffu, milliseconds(0x7fff'ffff)},
        // A last input after now is a count the program cannot trust: no idle time.
        {"a last input after now", 10'000, 9'990, milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LastInputIdleTime(ticks(c.lastInput, c.now)).idleFor(), c.idle);
    }
}

TEST(LastInputIdleTimeTest, AFailedReadingSaysWindowsReason) {
    LastInputIdleTime idle({[](LASTINPUTINFO*) {
                                SetLastError(ERROR_ACCESS_DENIED);
                                return FALSE;
                            },
                            GetTickCount});
    try {
        idle.idleFor();
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read the time of the user's last input (GetLastInputInfo): error 5 (" +
                      systemMessage(ERROR_ACCESS_DENIED) + ")");
    }
}

// Windows' own calls, in the test's Wine session, where nothing types: a count that grows.
TEST(LastInputIdleTimeTest, WindowsCountGrowsWhileNobodyTouchesAnything) {
    if (!test::inPrivateWineSession())
        GTEST_SKIP() << test::NoPrivateWineSessionReason;
    LastInputIdleTime idle;
    const milliseconds first = idle.idleFor();
    EXPECT_GE(first.count(), 0);
    milliseconds later = first;
    for (int waited = 0; later <= first && waited < 10'000; waited += 50) {
        Sleep(50);
        later = idle.idleFor();
    }
    EXPECT_GT(later, first);
}

} // namespace
} // namespace nuvra::win32
