#include "core/italian_texts.h"
#include "platform/linux/timedated_system_time.h"

#include "core/utc_conversion.h"
#include "private_bus.h"
#include "scoped_env.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using test::ScopedTimeZone;
using test::StandIn;

// The wait test passes its own 500 ms instead, so that giving up is reached quickly.
constexpr std::chrono::seconds AnswerLimit{10};

std::int64_t utcUsec(int year, int month, int day, int hour, int minute, int second) {
    // For example, utcUsec(2026, 1, 15, 11, 0, 0) is the civil seconds of that UTC moment times
    // 1'000'000; Rome is one hour ahead in winter, so 12:00 there is this value.
    return civilSeconds(year, month, day, hour, minute, second) * 1'000'000;
}

// What setSystemTime threw, if anything.
std::optional<SetTimeRefused> setTimeError(SystemTimeSetter& setter, const TimeOfDay& time) {
    // Returns a copy of the refusal so the caller can inspect what() after the try block has
    // ended; no exception means nullopt.
    try {
        setter.setSystemTime(time);
    } catch (const SetTimeRefused& e) {
        return e;
    }
    return std::nullopt;
}

TEST(LocalTimeUsec, FollowsTheZoneAcrossItsChanges) {
    struct Case {
        const char* zone;
        CivilDate date;
        TimeOfDay time;
        // A skipped local time lands on the instant an hour later: Rome 02:30 on 03-29 gives 01:30
        // UTC, the same as 03:30. A repeated one takes its first occurrence: Rome 02:30 on 10-25
        // gives 00:30 UTC, still at +2.
        std::int64_t utc; // microseconds
    };
    // Rome moves forward on 2026-03-29 at 02:00 and back on 2026-10-25 at 03:00; Sydney
    // moves back on 2026-04-05 at 03:00 and forward on 2026-10-04 at 02:00.
    const Case cases[] = {
        {"Europe/Rome", {2026, 1, 15}, {12, 0, 0}, utcUsec(2026, 1, 15, 11, 0, 0)},
        {"Europe/Rome", {2026, 7, 15}, {12, 0, 0}, utcUsec(2026, 7, 15, 10, 0, 0)},
        {"Europe/Rome", {2026, 3, 29}, {1, 30, 0}, utcUsec(2026, 3, 29, 0, 30, 0)},
        {"Europe/Rome", {2026, 3, 29}, {2, 30, 0}, utcUsec(2026, 3, 29, 1, 30, 0)}, // skipped
        {"Europe/Rome", {2026, 3, 29}, {3, 30, 0}, utcUsec(2026, 3, 29, 1, 30, 0)},
        {"Europe/Rome", {2026, 3, 29}, {23, 59, 59}, utcUsec(2026, 3, 29, 21, 59, 59)},
        {"Europe/Rome", {2026, 10, 25}, {0, 30, 0}, utcUsec(2026, 10, 24, 22, 30, 0)},
        {"Europe/Rome", {2026, 10, 25}, {2, 30, 0}, utcUsec(2026, 10, 25, 0, 30, 0)}, // twice
        {"Europe/Rome", {2026, 10, 25}, {3, 30, 0}, utcUsec(2026, 10, 25, 2, 30, 0)},
        {"Australia/Sydney", {2026, 4, 5}, {2, 30, 0}, utcUsec(2026, 4, 4, 15, 30, 0)},   // twice
        {"Australia/Sydney", {2026, 10, 4}, {2, 30, 0}, utcUsec(2026, 10, 3, 16, 30, 0)}, // skip
        {"UTC", {2026, 3, 29}, {2, 30, 0}, utcUsec(2026, 3, 29, 2, 30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day) + " " + std::to_string(c.time.hour) + ":" +
                     std::to_string(c.time.minute));
        // The zone is set only for this case and restored when tz leaves scope, so cases never see
        // each other's zone.
        ScopedTimeZone tz(c.zone);
        EXPECT_EQ(localTimeUsec(c.date, c.time), c.utc);
    }
}

TEST(SetTimeRefusalReason, TellsTheUserWhyInItalian) {
    struct Case {
        const char* errorName;
        const char* message;
        // An unlisted error name yields OtherRefusalReason followed by the message, or by the
        // error name itself when the message is empty. AccessDeniedSomehow shows that names are
        // matched whole, not by prefix.
        std::string reason;
    };
    const Case cases[] = {
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", "", text::AutomaticSyncReason},
        {"org.freedesktop.DBus.Error.AccessDenied", "", text::PermissionDeniedReason},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "",
         text::PermissionDeniedReason},
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", "", text::PermissionDeniedReason},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "", text::ServiceUnavailableReason},
        {"org.freedesktop.DBus.Error.NoReply", "", text::ServiceUnavailableReason},
        {"org.freedesktop.DBus.Error.Timeout", "", text::ServiceUnavailableReason},
        {"org.freedesktop.DBus.Error.Disconnected", "", text::ServiceUnavailableReason},
        {"org.freedesktop.DBus.Error.Spawn.ChildExited", "", text::ServiceUnavailableReason},
        {"org.freedesktop.systemd1.UnitMasked", "", text::ServiceUnavailableReason},
        {"org.freedesktop.DBus.Error.AccessDeniedSomehow", "odd",
         std::string(text::OtherRefusalReason) + "odd"},
        {"org.example.Error.Strange", "disco pieno",
         std::string(text::OtherRefusalReason) + "disco pieno"},
        {"org.example.Error.Strange", "",
         std::string(text::OtherRefusalReason) + "org.example.Error.Strange"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorName);
        EXPECT_EQ(setTimeRefusalReason(c.errorName, c.message), c.reason);
    }
}

// Needs no private bus: the connection goes nowhere.
TEST(TimedatedSystemTime, NoSystemBusMeansNoService) {
    // localToday supplies the date, and the third argument replaces the default system bus with a
    // connection whose socket does not exist, so every call fails.
    TimedatedSystemTime setter(
        AnswerLimit, localToday,
        QDBusConnection::connectToBus("unix:path=/nonexistent/nuvra-bus", "nuvra-nowhere"));
    const auto error = setTimeError(setter, {12, 0, 0});
    ASSERT_TRUE(error);
    // A bus that cannot be reached is reported like an absent service.
    EXPECT_STREQ(error->what(), text::ServiceUnavailableReason);
}

class TimedatedSystemTimeTest : public test::PrivateSystemBusTest {};

TEST_F(TimedatedSystemTimeTest, SendsTheUtcInstantOfTheTypedTimeToday) {
    StandIn standIn({"--timedate1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    ScopedTimeZone tz("Europe/Rome");
    struct Case {
        CivilDate today;
        TimeOfDay time;
        std::int64_t utc;
    };
    const Case cases[] = {
        {{2026, 7, 1}, {23, 59, 59}, utcUsec(2026, 7, 1, 21, 59, 59)},
        {{2026, 3, 29}, {3, 30, 0}, utcUsec(2026, 3, 29, 1, 30, 0)}, // the day clocks go forward
        {{2026, 10, 25}, {2, 30, 15}, utcUsec(2026, 10, 25, 0, 30, 15)}, // the hour that repeats
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(timeText(c.time));
        // Fixing today per case keeps the expected instants independent of the real date.
        TimedatedSystemTime setter(AnswerLimit, [&] { return c.today; });
        EXPECT_NO_THROW(setter.setSystemTime(c.time));
    }

    const auto calls = standIn.calls();
    ASSERT_EQ(calls.size(), std::size(cases));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(timeText(cases[i].time));
        EXPECT_EQ(calls[i].method, "org.freedesktop.timedate1.SetTime");
        // Arguments come back as text, so the microseconds are compared as their decimal string.
        EXPECT_EQ(calls[i].args.at("usec_utc"), std::to_string(cases[i].utc));
        EXPECT_EQ(calls[i].args.at("relative"), "false");
        EXPECT_EQ(calls[i].args.at("interactive"), "true");
        EXPECT_EQ(calls[i].args.at("allow_interactive_authorization"), "true");
    }
}

TEST_F(TimedatedSystemTimeTest, RefusalsAreExplainedInItalian) {
    struct Case {
        const char* mode;
        std::string reason;
    };
    const Case cases[] = {
        {"refuse:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Automatic time "
         "synchronization is enabled",
         text::AutomaticSyncReason},
        {"refuse:org.freedesktop.DBus.Error.AccessDenied:Access denied",
         text::PermissionDeniedReason},
        {"refuse:org.freedesktop.DBus.Error.InteractiveAuthorizationRequired:Interactive "
         "authentication required.",
         text::PermissionDeniedReason},
        {"refuse:org.freedesktop.DBus.Error.InvalidArgs:Invalid time",
         std::string(text::OtherRefusalReason) + "Invalid time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StandIn standIn({"--timedate1", c.mode});
        ASSERT_EQ(standIn.failure(), "");
        TimedatedSystemTime setter(AnswerLimit);
        const auto error = setTimeError(setter, {12, 0, 0});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->what(), c.reason);
        EXPECT_EQ(standIn.calls().size(), 1u);
    }
}

TEST_F(TimedatedSystemTimeTest, AbsentServiceIsUnavailable) {
    ASSERT_FALSE(test::nameIsOwned("org.freedesktop.timedate1"));
    TimedatedSystemTime setter(AnswerLimit);
    const auto error = setTimeError(setter, {12, 0, 0});
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), text::ServiceUnavailableReason);
}

// While the answer is awaited (the user typing a password), the clock's timers keep firing;
// when none comes in time, the service counts as unavailable.
TEST_F(TimedatedSystemTimeTest, WaitKeepsTimersRunningAndGivesUp) {
    StandIn standIn({"--timedate1", "silent"});
    ASSERT_EQ(standIn.failure(), "");
    TimedatedSystemTime setter(std::chrono::milliseconds(500));
    int ticks = 0;
    QTimer clockHands;
    QObject::connect(&clockHands, &QTimer::timeout, [&] { ++ticks; });
    // Ticking every 10 ms, the timer can fire only if the event loop keeps running while
    // setSystemTime waits.
    clockHands.start(10);

    const auto error = setTimeError(setter, {12, 0, 0});

    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), text::ServiceUnavailableReason);
    // At least one tick proves the wait did not block timers.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(standIn.calls().size(), 1u);
}

} // namespace
} // namespace nuvra
