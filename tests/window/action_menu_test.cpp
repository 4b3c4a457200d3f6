// Opzioni › Azione: the switch-off action, chosen while disarmed.

#include "window_fixture.h"

namespace nuvra::test {
namespace {

// Helpers for the menu tests. arm goes the same way a user does: it types a time into the shutdown
// box, then clicks the arm button. checked and enabled read the fake toolkit's menu state by item
// name, not by caption.
class ActionMenu : public WindowTest {
protected:
    void arm(const char* time) {
        clockWindow->shutdownTimeBox.setText(time);
        toolkit.click("armButton");
    }
    bool checked(const char* item) const { return toolkit.menus().itemChecked(item); }
    bool enabled(const char* item) const { return toolkit.menus().itemEnabled(item); }
};

// The items and their order are in ClockWindowTest's start-up.
TEST_F(ActionMenu, SpegniIsCheckedAtFirst) {
    start();
    toolkit.openMenu("optionsMenu");
    // Before any choice, the switch-off item is the only action checked.
    EXPECT_TRUE(checked("poweroffItem"));
    for (const char* other : {"rebootItem", "suspendItem", "hibernateItem"})
        EXPECT_FALSE(checked(other)) << other;
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ActionMenu, TheChosenActionIsCheckedAloneAndArmedFor) {
    start();
    struct Case {
        const char* item;
        ShutdownAction action;
        const char* caption;
    };
    // Each case picks one item, checks that only it is ticked, arms for 22:00 and reads the
    // caption. The list ends with poweroffItem, so the choice is back at its start-up value after
    // the loop.
    const Case cases[] = {{"rebootItem", ShutdownAction::Reboot, "Riavvio alle 22:00"},
                          {"hibernateItem", ShutdownAction::Hibernate, "Iberno alle 22:00"},
                          {"suspendItem", ShutdownAction::Suspend, "Sospendo alle 22:00"},
                          {"logoutItem", ShutdownAction::Logout, "Termino la sessione alle 22:00"},
                          {"lockItem", ShutdownAction::Lock, "Blocco lo schermo alle 22:00"},
                          {"poweroffItem", ShutdownAction::PowerOff, "Spengo alle 22:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The choice takes effect only while disarmed. That is why each pass ends with a disarm: a
        // later choice made while armed would be ignored.
        toolkit.chooseMenu(c.item);
        EXPECT_EQ(clockWindow->shutdownTimer().action(), c.action);
        toolkit.openMenu("optionsMenu");
        for (const char* item : {"poweroffItem", "rebootItem", "suspendItem", "hibernateItem",
                                 "logoutItem", "lockItem"})
            EXPECT_EQ(checked(item), item == std::string(c.item)) << item;
        arm("22:00");
        // The caption starts with the verb of the chosen action, followed by the armed time.
        EXPECT_EQ(clockWindow->window.caption(), c.caption);
        toolkit.click("disarmButton");
    }
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ActionMenu, WhileArmedTheSubmenuIsGreyedAndTheActionStays) {
    start();
    toolkit.chooseMenu("rebootItem");
    arm("22:00");
    // This choice is made while armed, so it must leave the action and the tick on Reboot.
    toolkit.chooseMenu("suspendItem");
    // The whole actionMenu submenu is greyed, not only the chosen item.
    EXPECT_FALSE(enabled("actionMenu"));
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::Reboot);
    EXPECT_TRUE(checked("rebootItem"));
    EXPECT_EQ(clockWindow->window.caption(), "Riavvio alle 22:00");

    toolkit.click("disarmButton");
    toolkit.chooseMenu("suspendItem");
    EXPECT_TRUE(enabled("actionMenu"));
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::Suspend);
    EXPECT_EQ(toolkit.failures(), "");
}

TEST_F(ActionMenu, IbernaIsGreyedWhereTheSystemCannotHibernateAsTheMenuOpens) {
    services.hibernateAllowed = false;
    start();
    toolkit.chooseMenu("hibernateItem");
    // A greyed item ignores the choice, so the action stays on its default, PowerOff.
    EXPECT_FALSE(enabled("hibernateItem"));
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::PowerOff);
    EXPECT_TRUE(checked("poweroffItem"));

    services.hibernateAllowed = true;
    toolkit.chooseMenu("hibernateItem");
    EXPECT_TRUE(enabled("hibernateItem"));
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::Hibernate);
    EXPECT_EQ(toolkit.failures(), "");
}

} // namespace
} // namespace nuvra::test
