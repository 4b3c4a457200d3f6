// Opzioni › Ogni giorno: the armed time kept in the settings and armed again at the next start.

#include "window_fixture.h"

namespace nuvra::test {
namespace {

// DailyKey holds "true" or "false" as text. TimeKey holds the time as it was typed.
constexpr const char* DailyKey = "Vantor/Shutdown/Daily";
constexpr const char* TimeKey = "Vantor/Shutdown/Time";

class DailyTimeWindow : public WindowTest {
protected:
    void arm(const char* time) {
        clockWindow->shutdownTimeBox.setText(time);
        toolkit.click("armButton");
    }
    // The options menu is opened before reading the tick, the same way the action tests read it.
    bool dailyChecked() {
        toolkit.openMenu("optionsMenu");
        return toolkit.menus().itemChecked("dailyItem");
    }
};

TEST_F(DailyTimeWindow, ChosenAndArmedItIsKeptAtOnceAndDisattivaTurnsItOff) {
    start();
    EXPECT_FALSE(dailyChecked());
    toolkit.chooseMenu("dailyItem");
    EXPECT_TRUE(dailyChecked());
    arm("22:00");
    EXPECT_EQ(clockWindow->window.caption(), "Spengo ogni giorno alle 22:00");
    // Both settings are written as soon as the time is armed, not at exit.
    EXPECT_EQ(services.settings[DailyKey], "true");
    EXPECT_EQ(services.settings[TimeKey], "22:00");
    EXPECT_TRUE(services.session.published.daily);

    toolkit.click("disarmButton");
    EXPECT_EQ(services.settings[DailyKey], "false");
    EXPECT_EQ(services.settings[TimeKey], "22:00") << "the time stays for whoever reads it";
    EXPECT_FALSE(dailyChecked());
    EXPECT_FALSE(services.session.published.daily);
    EXPECT_EQ(toolkit.failures(), "");
    EXPECT_TRUE(services.diagnostics.empty());
}

TEST_F(DailyTimeWindow, TheKeptTimeIsArmedAtStartAndAMalformedOneIsReportedAndLeft) {
    struct Case {
        const char* daily;
        const char* time;
        bool armed;
        bool reported;
    };
    // "7:30" with a one-digit hour is accepted. "25:00" and "" each give one diagnostic and no
    // arming. "false" leaves a valid time unarmed without a report.
    const Case cases[] = {{"true", "22:00", true, false},
                          {"true", "7:30", true, false},
                          {"false", "22:00", false, false},
                          {"true", "25:00", false, true},
                          {"true", "", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.daily) + " " + c.time);
        // Each case builds its own time, toolkit, services and window, because the settings are
        // read while the window starts.
        fake::VirtualTime t;
        fake::FakeToolkit tk{t};
        fake::FakeServices sv{t, tk.handlerDispatch()};
        sv.settings[DailyKey] = c.daily;
        sv.settings[TimeKey] = c.time;
        ClockWindow window(tk, sv.services());
        tk.run();
        EXPECT_EQ(window.shutdownTimer().armed(), c.armed);
        EXPECT_EQ(window.shutdownTimer().dailyArmed(), c.armed);
        EXPECT_EQ(sv.diagnostics.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(sv.settings[TimeKey], c.time) << "read, never written back";
        EXPECT_EQ(tk.failures(), "");
    }
}

TEST_F(DailyTimeWindow, SettingsThatCannotBeWrittenAreReportedAndTheTimeStillArmed) {
    // A failed write gives a single diagnostic, and the daily time is still armed.
    services.failSettingsWrites = true;
    start();
    toolkit.chooseMenu("dailyItem");
    arm("22:00");
    EXPECT_TRUE(clockWindow->shutdownTimer().dailyArmed());
    ASSERT_EQ(services.diagnostics.size(), 1u);
    EXPECT_NE(services.diagnostics[0].find("cannot keep the daily switch-off time"),
              std::string::npos)
        << services.diagnostics[0];
    EXPECT_EQ(toolkit.failures(), "");
}

} // namespace
} // namespace nuvra::test
