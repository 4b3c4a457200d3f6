// Opzioni › Avvia all'accesso: checked as the system holds it, turned on and off by choosing it,
// a failure told in a box.

#include "window_fixture.h"

#include <gmock/gmock.h>

namespace nuvra::test {
namespace {

using ::testing::ElementsAre;

class LoginStartMenu : public WindowTest {
protected:
    void SetUp() override { start(); }

    bool checked() const { return toolkit.menus().itemChecked("loginStartItem"); }
    // Chooses the item; returns what it asked of the system and showed, in order.
    std::vector<std::string> choose() {
        const std::size_t before = services.trace.size();
        toolkit.chooseMenu("loginStartItem");
        std::vector<std::string> out;
        for (std::size_t i = before; i < services.trace.size(); ++i)
            out.push_back(services.trace[i].kind + " " + services.trace[i].text);
        return out;
    }
};

// The mark is read from the system each time the menu opens: a change made elsewhere (the
// desktop's own settings) shows.
TEST_F(LoginStartMenu, TheMarkShowsWhatTheSystemHoldsAsTheMenuOpens) {
    for (const bool enabled : {false, true, false}) {
        services.loginStartEnabled = enabled;
        toolkit.openMenu("optionsMenu");
        EXPECT_EQ(checked(), enabled);
    }
    EXPECT_TRUE(services.trace.empty()) << "opening the menu changed something";
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(LoginStartMenu, ChoosingItTurnsTheStartAtLoginOnAndOff) {
    EXPECT_THAT(choose(), ElementsAre("login-start enable"));
    EXPECT_TRUE(services.loginStartEnabled);
    EXPECT_TRUE(checked());
    EXPECT_THAT(choose(), ElementsAre("login-start disable"));
    EXPECT_FALSE(services.loginStartEnabled);
    EXPECT_FALSE(checked());
    // What the user saw when the menu opened is what the choice turns over.
    services.loginStartEnabled = true;
    EXPECT_THAT(choose(), ElementsAre("login-start disable"));
    EXPECT_FALSE(checked());
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(LoginStartMenu, AFailureIsToldInABoxAndTheMarkShowsWhatTheSystemHolds) {
    const std::string reason =
        "impossibile scrivere il file /home/anna/.config/autostart/nuvra.desktop (Permission "
        "denied)";
    services.failLoginStartChange = reason;
    EXPECT_THAT(choose(),
                ElementsAre("login-start enable",
                            "message Nuvra: Impossibile attivare l'avvio all'accesso: " + reason));
    EXPECT_FALSE(checked());

    services.loginStartEnabled = true;
    EXPECT_THAT(
        choose(),
        ElementsAre("login-start disable",
                    "message Nuvra: Impossibile disattivare l'avvio all'accesso: " + reason));
    EXPECT_TRUE(checked());
    EXPECT_EQ(toolkit.failures(), "");
}

// A state that cannot be read is not shown as on, and is said once on the diagnostics, not at
// every opening; the user may still turn the start on.
TEST_F(LoginStartMenu, AStateThatCannotBeReadIsUncheckedAndSaidOnce) {
    services.loginStartEnabled = true;
    services.failLoginStartReading =
        "impossibile leggere il file /home/anna/.config/autostart/nuvra.desktop (Permission "
        "denied)";
    toolkit.openMenu("optionsMenu");
    toolkit.openMenu("optionsMenu");
    EXPECT_FALSE(checked());
    EXPECT_THAT(services.diagnostics,
                ElementsAre("impossibile sapere se Nuvra si avvia all'accesso: " +
                            *services.failLoginStartReading));
    EXPECT_THAT(choose(), ElementsAre("login-start enable"));
    EXPECT_EQ(toolkit.failures(), "");
}

class StartAtLogin : public WindowTest {};

TEST_F(StartAtLogin, AnOrdinaryStartShowsTheWindow) {
    start();
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Normal);
}

TEST_F(StartAtLogin, TheWindowIsShownMinimised) {
    clockWindow = std::make_unique<ClockWindow>(toolkit, services.services());
    clockWindow->startMinimised();
    FakeBinding::show(toolkit);
    EXPECT_EQ(clockWindow->window.windowState(), WindowState::Minimized);
    EXPECT_FALSE(clockWindow->shutdownTimer().armed());
    EXPECT_EQ(toolkit.failures(), "");
}

} // namespace
} // namespace nuvra::test
