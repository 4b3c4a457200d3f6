/*
 * Checks how hand colours stored as texts under "Vantor/Hands/" load into the clock window and are
 * written back when it closes. The table test builds a fresh toolkit and services for each case,
 * checks the three loaded colours, closes the window and keeps only the trace's "write-setting"
 * entries. The other tests use the WindowTest fixture for an out-of-range colour being drawn, an
 * unreadable text and an unreadable store being reported once, and a failed write that still lets
 * the program end.
 */
#include "core/palette.h"
#include "window_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace nuvra::test {
namespace {

class HandColors : public WindowTest {
protected:
    // Returns a reference into the fixture's settings map, so assigning through it before start()
    // seeds the store and reading it after the close shows what was left there.
    std::string& stored(const char* key) {
        return services.settings[std::string("Vantor/Hands/") + key];
    }
};

// The close writes a key only when its text changes; a text that is not a color number is the
// user's, drawn as 0 and left as it is.
TEST_F(HandColors, StoredTextsLoadAndOnlyChangedOnesAreWrittenOnClose) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> before; // absent keys are not stored
        short hour, minute, second;
        std::vector<std::string> writes; // "key=text", in order
        const char* afterH;
        const char* afterM;
        const char* afterS;
    };
    // For example "5" loads as 5 but is written back as " 5", so only Hcolor changes; "rosso"
    // loads as 0 yet keeps its text, and " 99999" loads as 0 and is not rewritten either.
    const Case cases[] = {
        {"empty store", {}, 0, 0, 0, {"Hcolor= 0", "Mcolor= 0", "Scolor= 0"}, " 0", " 0", " 0"},
        {"written by an earlier close",
         {{"Hcolor", " 12"}, {"Mcolor", " 10"}, {"Scolor", " 14"}},
         12,
         10,
         14,
         {},
         " 12",
         " 10",
         " 14"},
        {"digit without the blank",
         {{"Hcolor", "5"}, {"Mcolor", " 0"}, {"Scolor", " 0"}},
         5,
         0,
         0,
         {"Hcolor= 5"},
         " 5",
         " 0",
         " 0"},
        {"one key only", {{"Mcolor", " 3"}}, 0, 3, 0, {"Hcolor= 0", "Scolor= 0"}, " 0", " 3", " 0"},
        {"negative and out of range kept",
         {{"Hcolor", "-3"}, {"Mcolor", " 0"}, {"Scolor", " 99"}},
         -3,
         0,
         99,
         {},
         "-3",
         " 0",
         " 99"},
        {"not a color number kept",
         {{"Hcolor", "rosso"}, {"Mcolor", " 99999"}, {"Scolor", " 7"}},
         0,
         0,
         7,
         {},
         "rosso",
         " 99999",
         " 7"},
    };
    // Each case gets its own time, toolkit and services, so one case's writes and settings never
    // reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::VirtualTime t;
        fake::FakeToolkit tk{t};
        fake::FakeServices sv{t};
        // The store is seeded before the window is built, because the colours are read when it is
        // constructed.
        for (const auto& [key, value] : c.before)
            sv.settings["Vantor/Hands/" + key] = value;
        ClockWindow clockWindow(tk, sv.services());
        tk.run();
        EXPECT_EQ(clockWindow.hands().hour.color, c.hour);
        EXPECT_EQ(clockWindow.hands().minute.color, c.minute);
        EXPECT_EQ(clockWindow.hands().second.color, c.second);
        tk.clickWindowCloseButton();
        std::vector<std::string> writes;
        for (const fake::TraceEntry& entry : sv.trace)
            if (entry.kind == "write-setting")
                writes.push_back(entry.text.substr(std::string("Vantor/Hands/").size()));
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(sv.settings["Vantor/Hands/Hcolor"], c.afterH);
        EXPECT_EQ(sv.settings["Vantor/Hands/Mcolor"], c.afterM);
        EXPECT_EQ(sv.settings["Vantor/Hands/Scolor"], c.afterS);
    }
}

TEST_F(HandColors, AnOutOfRangeIndexIsDrawnBlack) {
    stored("Scolor") = " 99";
    start();
    // Advancing 100 ms lets the window draw once, so that the three hand lines exist.
    toolkit.advance(100);
    ASSERT_EQ(picture().lines().size(), 3u);
    // Index 2 is the line whose stored index is 99; it is drawn Black rather than refused.
    EXPECT_EQ(picture().lines()[2].color, Black);
}

TEST_F(HandColors, AnUnreadableTextLoadsAsZeroAndIsReportedOnceWithItsPlace) {
    stored("Hcolor") = "rosso";
    start();
    EXPECT_EQ(clockWindow->hands().hour.color, 0);
    ASSERT_EQ(services.diagnostics.size(), 1u);
    EXPECT_NE(services.diagnostics[0].find("Vantor/Hands/Hcolor is \"rosso\""), std::string::npos)
        << services.diagnostics[0];
    toolkit.clickWindowCloseButton();
    EXPECT_EQ(stored("Hcolor"), "rosso");
}

TEST_F(HandColors, AnUnreadableStoreStillStartsTheClockAndIsLeftAlone) {
    // With reads failing the clock still shows with zero colours, reports the store once, and on
    // exit writes nothing, so the map stays empty.
    services.failSettingsReads = true;
    start();
    EXPECT_TRUE(toolkit.shown());
    EXPECT_EQ(clockWindow->hands().hour.color, 0);
    EXPECT_EQ(clockWindow->hands().second.color, 0);
    ASSERT_EQ(services.diagnostics.size(), 1u);
    EXPECT_NE(services.diagnostics[0].find("cannot be read"), std::string::npos);
    toolkit.chooseMenu("exitItem");
    EXPECT_TRUE(toolkit.closed());
    EXPECT_TRUE(services.settings.empty());
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(HandColors, AFailedWriteIsReportedAndTheProgramStillEnds) {
    start(); // an empty store: the close has three keys to create
    // Writes fail only after start, so the close meets the error while creating its three keys.
    services.failSettingsWrites = true;
    toolkit.chooseMenu("exitItem");
    EXPECT_TRUE(toolkit.closed());
    EXPECT_NE(toolkit.failures().find("saving the settings failed: cannot write"),
              std::string::npos);
}

} // namespace
} // namespace nuvra::test
