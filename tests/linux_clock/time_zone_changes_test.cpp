// The Linux clock with the time zone changed under it in each of the ways tools change it,
// inside the private /etc of tests/support/private-etc.sh: the change is heard at once, and
// the next reading of the clock is in the new zone.

#include "platform/linux/system_clock.h"
#include "platform/linux/time_zone_changes.h"
#include "private_etc.h"
#include "scoped_env.h"

#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

namespace fs = std::filesystem;

const fs::path ZoneFile = "/etc/localtime";

// Zones without summer time in December, so their offset is known without the zone rules.
struct Zone {
    const char* name;
    int minutesEastOfUtc;
};
constexpr Zone Utc{"Etc/UTC", 0};
constexpr Zone Tokyo{"Asia/Tokyo", 9 * 60};
constexpr Zone Kolkata{"Asia/Kolkata", 5 * 60 + 30};
constexpr Zone SaoPaulo{"America/Sao_Paulo", -3 * 60};

fs::path zoneData(const Zone& zone) {
    return fs::path("/usr/share/zoneinfo") / zone.name;
}

// The ways a zone is put in place.
void linkInOneStep(const Zone& zone) { // timedated, and `ln -sf` of today's coreutils
    const fs::path temporary = "/etc/.#localtime-nuvra-test";
    fs::create_symlink(zoneData(zone), temporary);
    fs::rename(temporary, ZoneFile);
}
void removeThenLink(const Zone& zone) {
    fs::remove(ZoneFile);
    fs::create_symlink(zoneData(zone), ZoneFile);
}
void removeThenCopy(const Zone& zone) { // a plain file, as some distributions keep it
    fs::remove(ZoneFile);               // never writes through a link into the shared zone data
    fs::copy_file(zoneData(zone), ZoneFile);
}

// The minute of the day on the wall clock of `zone` now, from the UTC clock.
int wallMinuteIn(const Zone& zone) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return ((utc.tm_hour * 60 + utc.tm_min + zone.minutesEastOfUtc) % 1440 + 1440) % 1440;
}

// Whether the clock reads the wall clock of `zone`; a minute either way allows for a minute
// turning between the two readings.
::testing::AssertionResult readsZone(const SystemClock& clock, const Zone& zone) {
    const LocalDateTime reading = clock.now();
    const int read = reading.hour * 60 + reading.minute;
    const int expected = wallMinuteIn(zone);
    const int apart = std::abs(read - expected);
    if (apart <= 1 || apart >= 1439)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the clock reads " << reading.hour << ":" << reading.minute << ", the wall clock in "
           << zone.name << " shows " << expected / 60 << ":" << expected % 60;
}

class RecordingDiagnostics : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class TimeZoneChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = whyEtcIsNotPrivate())
            GTEST_SKIP() << *why;
        ASSERT_EQ(std::getenv("TZ"), nullptr) << "TZ is set, so /etc/localtime is not read";
        removeThenLink(Utc);
        tzset();
    }
    void TearDown() override {
        if (!whyEtcIsNotPrivate()) {
            removeThenLink(Utc);
            tzset();
        }
    }

    // Runs the event loop until the watch has told of `count` changes, or a second has passed.
    bool heard(int count) {
        return QTest::qWaitFor([&] { return changes >= count; }, 1000);
    }
    bool heardNothingMore(int count) {
        QTest::qWait(300);
        return changes == count;
    }

    SystemClock clock;
    RecordingDiagnostics diagnostics;
    int changes = 0;
};

TEST_F(TimeZoneChangesTest, AZonePutInPlaceAnyWayIsHeardAndTheClockReadsIt) {
    struct Case {
        const char* how;
        std::function<void(const Zone&)> putInPlace;
        Zone zone;
    };
    const Case cases[] = {
        {"linked in one step", linkInOneStep, Tokyo},
        {"removed then linked anew", removeThenLink, Kolkata},
        {"copied as a plain file", removeThenCopy, SaoPaulo},
        {"linked over the plain file", linkInOneStep, Utc},
    };
    TimeZoneChanges watch(diagnostics, [&] { ++changes; });
    ASSERT_TRUE(watch.watching());
    ASSERT_TRUE(readsZone(clock, Utc));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int before = changes;
        c.putInPlace(c.zone);
        ASSERT_TRUE(heard(before + 1)) << "the change of zone was not heard";
        EXPECT_TRUE(readsZone(clock, c.zone));
    }
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(TimeZoneChangesTest, AZoneFileHalfReplacedIsNotReadAndOtherFilesAreNotAChange) {
    TimeZoneChanges watch(diagnostics, [&] { ++changes; });
    linkInOneStep(Tokyo);
    ASSERT_TRUE(heard(1));

    // Between the removal and the new link the C library would fall back to UTC: a watcher
    // comparing the armed time then could match the wrong hour.
    fs::remove(ZoneFile);
    EXPECT_TRUE(heardNothingMore(1)) << "a zone file that is gone was read";
    EXPECT_TRUE(readsZone(clock, Tokyo));
    fs::create_symlink(zoneData(Kolkata), ZoneFile);
    ASSERT_TRUE(heard(2));
    EXPECT_TRUE(readsZone(clock, Kolkata));

    fs::remove("/etc/nuvra-unrelated");
    fs::copy_file("/etc/hostname", "/etc/nuvra-unrelated");
    fs::rename("/etc/nuvra-unrelated", "/etc/nuvra-unrelated-renamed");
    fs::remove("/etc/nuvra-unrelated-renamed");
    EXPECT_TRUE(heardNothingMore(2)) << "another file of /etc counted as a change of zone";
}

TEST_F(TimeZoneChangesTest, TzInTheEnvironmentWinsAndNothingIsWatched) {
    ScopedTimeZone tz(Tokyo.name);
    TimeZoneChanges watch(diagnostics, [&] { ++changes; });
    EXPECT_FALSE(watch.watching());
    linkInOneStep(Kolkata);
    EXPECT_TRUE(heardNothingMore(0));
    tzset(); // as a reading after a heard change would
    EXPECT_TRUE(readsZone(clock, Tokyo));
    EXPECT_TRUE(diagnostics.lines.empty());
}

} // namespace
} // namespace nuvra::test
