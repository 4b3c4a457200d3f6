/*
 * Checks, case table by case table, the plain helpers around ShutdownAction: stored names and how
 * they are parsed back, which actions sleep or end the session, the Italian menu item, caption and
 * warning texts, and when closing writes the action setting. Each loop puts the action or stored
 * text in SCOPED_TRACE, so a failure names the failing case.
 */
#include "core/italian_texts.h"
#include "core/shutdown_action.h"
#include "core/shutdown_warnings.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using A = ShutdownAction;

TEST(ShutdownAction, StoredNamesReadBackAndAnyOtherTextIsNoAction) {
    struct Case {
        A action;
        const char* stored;
    };
    const Case cases[] = {{A::PowerOff, "poweroff"}, {A::Reboot, "reboot"},
                          {A::Suspend, "suspend"},   {A::Hibernate, "hibernate"},
                          {A::Logout, "logout"},     {A::Lock, "lock"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(storedActionName(c.action), c.stored);
        // Every stored name must parse back to its own action.
        EXPECT_EQ(parseStoredAction(c.stored), c.action) << c.stored;
    }
    // Parsing is exact. A change of case, a blank before or after, or a near name all give
    // nullopt.
    for (const char* other :
         {"", "Reboot", " reboot", "reboot ", "shutdown", "suspend-then", "hybrid-sleep", "0"})
        EXPECT_EQ(parseStoredAction(other), std::nullopt) << '"' << other << '"';
}

// Switching off, restarting and logging out end the session; the others come back to it.
TEST(ShutdownAction, SleepsAndTheActionsThatEndTheSession) {
    struct Case {
        A action;
        bool sleep;
        bool endsSession;
    };
    const Case cases[] = {{A::PowerOff, false, true}, {A::Reboot, false, true},
                          {A::Suspend, true, false},  {A::Hibernate, true, false},
                          {A::Logout, false, true},   {A::Lock, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(storedActionName(c.action));
        EXPECT_EQ(isSleep(c.action), c.sleep);
        EXPECT_EQ(endsSession(c.action), c.endsSession);
    }
}

TEST(ShutdownAction, EachActionHasItsItemCaptionAndWarnings) {
    struct Case {
        A action;
        const char* item;
        const char* caption;
        const char* title;
        const char* fiveMinutes;
        const char* oneMinute;
    };
    const Case cases[] = {
        {A::PowerOff, "&Spegni", "Spengo alle 22:00", "Spegnimento alle 22:00",
         "Il computer si spegnerà tra 5 minuti.", "Il computer si spegnerà tra 1 minuto."},
        {A::Reboot, "&Riavvia", "Riavvio alle 22:00", "Riavvio alle 22:00",
         "Il computer si riavvierà tra 5 minuti.", "Il computer si riavvierà tra 1 minuto."},
        {A::Suspend, "&Sospendi", "Sospendo alle 22:00", "Sospensione alle 22:00",
         "Il computer andrà in sospensione tra 5 minuti.",
         "Il computer andrà in sospensione tra 1 minuto."},
        {A::Hibernate, "&Iberna", "Iberno alle 22:00", "Ibernazione alle 22:00",
         "Il computer andrà in ibernazione tra 5 minuti.",
         "Il computer andrà in ibernazione tra 1 minuto."},
        {A::Logout, "&Termina la sessione", "Termino la sessione alle 22:00",
         "Fine della sessione alle 22:00", "La sessione terminerà tra 5 minuti.",
         "La sessione terminerà tra 1 minuto."},
        {A::Lock, "&Blocca lo schermo", "Blocco lo schermo alle 22:00",
         "Blocco dello schermo alle 22:00", "Lo schermo si bloccherà tra 5 minuti.",
         "Lo schermo si bloccherà tra 1 minuto."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storedActionName(c.action));
        EXPECT_STREQ(text::actionItem(c.action), c.item);
        EXPECT_EQ(text::armedCaption("22:00", c.action), c.caption);
        // The five-minute warning is not urgent and the one-minute warning is. Both share the same
        // title and carry the action.
        const ShutdownWarning five = shutdownWarning("22:00", 5, c.action);
        EXPECT_EQ(five.title, c.title);
        EXPECT_EQ(five.body, c.fiveMinutes);
        EXPECT_EQ(five.action, c.action);
        EXPECT_FALSE(five.urgent);
        const ShutdownWarning one = shutdownWarning("22:00", 1, c.action);
        EXPECT_EQ(one.title, c.title);
        EXPECT_EQ(one.body, c.oneMinute);
        EXPECT_TRUE(one.urgent);
    }
    // These two texts do not depend on the action, so they are checked once, outside the loop.
    EXPECT_STREQ(text::ActionMenu, "Azione");
    EXPECT_STREQ(text::Snooze, "Rimanda di 10 minuti");
}

TEST(ShutdownAction, TheCloseWritesTheActionOnlyWhereItChangesTheKey) {
    using Stored = std::optional<std::string>;
    struct Case {
        Stored stored;
        A action;
        Stored written;
    };
    // The key is written only when the stored text is readable and the chosen action differs from
    // what it parses to, where any text that does not parse counts as PowerOff. "Reboot" with
    // PowerOff gives nothing; "Reboot" with Reboot writes "reboot".
    const Case cases[] = {
        {"reboot", A::Reboot, std::nullopt},
        {"reboot", A::Suspend, "suspend"},
        {"", A::PowerOff, std::nullopt},
        {"", A::Hibernate, "hibernate"},
        // Another text was taken as poweroff: left for its owner to mend, unless changed.
        {"Reboot", A::PowerOff, std::nullopt},
        {"Reboot", A::Reboot, "reboot"},
        // Unreadable settings are never written over.
        {std::nullopt, A::Reboot, std::nullopt},
    };
    for (const Case& c : cases) {
        // value_or gives unreadable settings a printable name in the trace.
        SCOPED_TRACE(c.stored.value_or("(unreadable)") + " -> " + storedActionName(c.action));
        EXPECT_EQ(actionSettingToWrite(c.stored, c.action), c.written);
    }
}

} // namespace
} // namespace nuvra
