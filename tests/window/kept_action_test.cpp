// The chosen switch-off action, kept in the settings as the hand colors are.

#include "window_fixture.h"

namespace nuvra::test {
namespace {

constexpr const char* ActionKey = "Vantor/Shutdown/Action";

// What was written under the action's key, each as "=text".
std::vector<std::string> actionWrites(const fake::Trace& trace) {
    std::vector<std::string> writes;
    for (const fake::TraceEntry& entry : trace)
        if (entry.kind == "write-setting" && entry.text.starts_with(ActionKey))
            writes.push_back(entry.text.substr(std::string(ActionKey).size()));
    return writes;
}

class KeptAction : public WindowTest {};

TEST_F(KeptAction, TheStoredActionIsChosenAtStartAndWrittenOnCloseOnlyWhenItChanges) {
    struct Case {
        const char* stored; // nullptr: absent
        ShutdownAction loaded;
        const char* chosen; // an item chosen before the close, if any
        std::vector<std::string> writes;
        const char* after;
    };
    // An absent key loads as PowerOff and stays unwritten unless an item is chosen; reading it
    // afterwards through operator[] inserts "", hence the expected "".
    const Case cases[] = {
        {nullptr, ShutdownAction::PowerOff, nullptr, {}, ""},
        {nullptr, ShutdownAction::PowerOff, "rebootItem", {"=reboot"}, "reboot"},
        {"reboot", ShutdownAction::Reboot, nullptr, {}, "reboot"},
        {"hibernate", ShutdownAction::Hibernate, "suspendItem", {"=suspend"}, "suspend"},
        {"suspend", ShutdownAction::Suspend, "poweroffItem", {"=poweroff"}, "poweroff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        fake::VirtualTime t;
        fake::FakeToolkit tk{t};
        // The services are built on the toolkit's handler dispatch, unlike the hand colour cases.
        fake::FakeServices sv{t, tk.handlerDispatch()};
        if (c.stored)
            sv.settings[ActionKey] = c.stored;
        ClockWindow window(tk, sv.services());
        tk.run();
        EXPECT_EQ(window.shutdownTimer().action(), c.loaded);
        if (c.chosen)
            tk.chooseMenu(c.chosen);
        tk.clickWindowCloseButton();
        EXPECT_EQ(actionWrites(sv.trace), c.writes);
        EXPECT_EQ(sv.settings[ActionKey], c.after);
        // A readable, known action never yields a diagnostic or a failure.
        EXPECT_TRUE(sv.diagnostics.empty());
        EXPECT_EQ(tk.failures(), "");
    }
}

TEST_F(KeptAction, AnUnknownTextIsReportedWithItsPlaceTakenAsPoweroffAndLeftAsItIs) {
    // Texts are matched as written: "Reboot" with a capital is unknown, so it loads as PowerOff,
    // is reported once and is left unrewritten on close.
    services.settings[ActionKey] = "Reboot";
    start();
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::PowerOff);
    ASSERT_EQ(services.diagnostics.size(), 1u);
    EXPECT_NE(services.diagnostics[0].find("Vantor/Shutdown/Action is \"Reboot\""),
              std::string::npos)
        << services.diagnostics[0];
    toolkit.clickWindowCloseButton();
    EXPECT_EQ(services.settings[ActionKey], "Reboot");
    EXPECT_EQ(actionWrites(services.trace), std::vector<std::string>{});
}

// Choosing reboot after a failed read still writes nothing on close, so the store stays empty.
TEST_F(KeptAction, UnreadableSettingsAreReportedOnceAndNeverWritten) {
    services.failSettingsReads = true;
    start();
    EXPECT_EQ(clockWindow->shutdownTimer().action(), ShutdownAction::PowerOff);
    EXPECT_EQ(services.diagnostics.size(), 1u);
    toolkit.chooseMenu("rebootItem");
    toolkit.clickWindowCloseButton();
    EXPECT_TRUE(services.settings.empty());
}

} // namespace
} // namespace nuvra::test
