#include "core/shutdown_action.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using A = ShutdownAction;

TEST(ShutdownAction, StoredNamesReadBackAndAnyOtherTextIsNoAction) {
    struct Case {
        A action;
        const char* stored;
    };
    const Case cases[] = {{A::PowerOff, "poweroff"},
                          {A::Reboot, "reboot"},
                          {A::Suspend, "suspend"},
                          {A::Hibernate, "hibernate"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(storedActionName(c.action), c.stored);
        EXPECT_EQ(parseStoredAction(c.stored), c.action) << c.stored;
    }
    for (const char* other :
         {"", "Reboot", " reboot", "reboot ", "shutdown", "suspend-then", "hybrid-sleep", "0"})
        EXPECT_EQ(parseStoredAction(other), std::nullopt) << '"' << other << '"';
}

TEST(ShutdownAction, OnlySuspendAndHibernateAreSleeps) {
    EXPECT_FALSE(isSleep(A::PowerOff));
    EXPECT_FALSE(isSleep(A::Reboot));
    EXPECT_TRUE(isSleep(A::Suspend));
    EXPECT_TRUE(isSleep(A::Hibernate));
}

} // namespace
} // namespace nuvra
