#include "platform/linux/logind_power_off.h"

#include "private_bus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nuvra {
namespace {

using test::RecordingDiagnostics;
using test::StandIn;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::chrono::seconds AnswerLimit{10};

class LogindPowerOffTest : public test::PrivateSystemBusTest {};

// The default connection is QDBusConnection::systemBus(); reaching the stand-in through it
// shows that it follows DBUS_SYSTEM_BUS_ADDRESS.
TEST_F(LogindPowerOffTest, AnsweredRequestReachesLogindOnTheSystemBus) {
    StandIn standIn({"--login1", "answer"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    powerOff.requestPowerOff();
    EXPECT_EQ(powerOff.pendingRequests(), 1); // nothing was waited for on the way
    // True here because the one pending request got its answer within the limit.
    EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

    const auto calls = standIn.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "org.freedesktop.login1.Manager.PowerOff");
    EXPECT_EQ(calls[0].args.at("interactive"), "false");
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(LogindPowerOffTest, EachActionAsksLogindItsOwnWayWithoutAPasswordPrompt) {
    struct Case {
        ShutdownAction action;
        const char* method;
    };
    const Case cases[] = {{ShutdownAction::Reboot, "Reboot"},
                          {ShutdownAction::Suspend, "Suspend"},
                          {ShutdownAction::Hibernate, "Hibernate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        StandIn standIn({"--login1", "answer"});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        // Suspend and hibernate take the awaited path, while reboot goes the way power off does,
        // through pendingRequests and waitForAnswers.
        if (isSleep(c.action)) {
            // Awaited: the answer says whether the timer is done.
            EXPECT_TRUE(powerOff.requestSleep(c.action));
        } else {
            powerOff.requestReboot();
            EXPECT_EQ(powerOff.pendingRequests(), 1);
            EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));
        }

        const auto calls = standIn.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, std::string("org.freedesktop.login1.Manager.") + c.method);
        EXPECT_EQ(calls[0].args.at("interactive"), "false");
        EXPECT_EQ(calls[0].args.at("allow_interactive_authorization"), "false");
        EXPECT_TRUE(diagnostics.lines.empty());
    }
}

// Locking and, with no desktop session manager to ask, logging out go to logind for this
// session: the one the desktop named, or logind's "auto" when the name is missing or no name.
TEST_F(LogindPowerOffTest, LockAndLogoutAskLogindForThisSession) {
    // Pairs of XDG_SESSION_ID and the session_id logind is asked for: "c7" passes through, while
    // an empty name, one with a path part and one with a blank all become "auto".
    const std::pair<const char*, const char*> cases[] = {
        {"c7", "c7"}, {"", "auto"}, {"../c7", "auto"}, {"c7 c8", "auto"}};
    // Restored after the loop so that later tests see the environment they started with.
    const QByteArray saved = qgetenv("XDG_SESSION_ID");
    for (const auto& [given, asked] : cases) {
        SCOPED_TRACE(given);
        // Set before the LogindPowerOff is built and used, so it is in place for both calls.
        qputenv("XDG_SESSION_ID", given);
        StandIn standIn({"--login1", "answer"});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        EXPECT_TRUE(powerOff.requestLock());
        powerOff.requestLogout();
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

        const auto calls = standIn.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].method, "org.freedesktop.login1.Manager.LockSession");
        EXPECT_EQ(calls[0].args.at("session_id"), asked);
        EXPECT_EQ(calls[1].method, "org.freedesktop.login1.Manager.TerminateSession");
        EXPECT_EQ(calls[1].args.at("session_id"), asked);
        EXPECT_TRUE(diagnostics.lines.empty());
    }
    qputenv("XDG_SESSION_ID", saved);
}

// The desktop's session manager lets its programs ask to save before the session ends.
TEST_F(LogindPowerOffTest, LogoutGoesThroughTheDesktopsSessionManagerWhereOneRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"gnome", "org.gnome.SessionManager.Logout"}, {"kde", "org.kde.Shutdown.logout"}};
    for (const auto& [desktop, method] : cases) {
        SCOPED_TRACE(desktop);
        StandIn logind({"--login1", "answer"});
        ASSERT_EQ(logind.failure(), "");
        const auto manager = StandIn::sessionManager(desktop);
        ASSERT_EQ(manager->failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        powerOff.requestLogout();
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

        const auto calls = manager->calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, method);
        if (std::string(desktop) == "gnome") { // no confirmation box of its own
            EXPECT_EQ(calls[0].args.at("mode"), "1");
        }
        // Once a session manager takes the logout, logind gets no call at all.
        EXPECT_TRUE(logind.calls().empty());
        EXPECT_TRUE(diagnostics.lines.empty());
    }
}

// Newer logind's refusal names no program: the report asks for the list, and names the locks
// that block this action only.
TEST_F(LogindPowerOffTest, RefusalByALockNamesItsHolderOnceForARunOfRefusals) {
    struct Case {
        ShutdownAction action;
        std::string holder;
    };
    // Backup holds a blocking sleep lock and Updater a blocking shutdown lock; Player holds a
    // delay lock on both and must never be named, because only locks that block the refused action
    // are named.
    const Case cases[] = {{ShutdownAction::Suspend, "held by Backup (Copia in corso)"},
                          {ShutdownAction::Reboot, "held by Updater (Installing)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(storedActionName(c.action));
        // Each --inhibitor value is what|who|why|mode, the same order as the Inhibitor fields
        // checked in TheLocksAreListedAsLogindHoldsThem.
        StandIn standIn({"--login1",
                         "refuse:org.freedesktop.login1.BlockedByInhibitorLock:Operation denied "
                         "due to active block inhibitor",
                         "--inhibitor", "sleep|Backup|Copia in corso|block", "--inhibitor",
                         "shutdown:sleep|Player|Film|delay", "--inhibitor",
                         "shutdown|Updater|Installing|block"});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        // Both attempts are refused, but together they may give only one report and one
        // ListInhibitors call.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (isSleep(c.action)) {
                EXPECT_FALSE(powerOff.requestSleep(c.action));
            } else {
                powerOff.requestReboot();
                EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));
            }
        }

        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_THAT(diagnostics.lines[0], HasSubstr(c.holder));
        EXPECT_THAT(diagnostics.lines[0], HasSubstr("Operation denied"));
        EXPECT_THAT(diagnostics.lines[0], Not(HasSubstr("Player")));
        // Asked for the first report only.
        int lists = 0;
        for (const auto& call : standIn.calls())
            lists += call.method == "org.freedesktop.login1.Manager.ListInhibitors";
        // A single ListInhibitors among all logged calls shows that the second refusal neither
        // listed the locks again nor reported again.
        EXPECT_EQ(lists, 1);
    }
}

TEST_F(LogindPowerOffTest, RefusedSleepSaysWhyAndThatItIsAskedAgain) {
    StandIn standIn(
        {"--login1", "refuse:org.freedesktop.login1.SleepVerbNotSupported:Not supported"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    EXPECT_FALSE(powerOff.requestSleep(ShutdownAction::Hibernate));
    // The second refusal adds no line; the single line tells how often and for how long the sleep
    // is asked for again.
    EXPECT_FALSE(powerOff.requestSleep(ShutdownAction::Hibernate));

    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_EQ(diagnostics.lines[0],
              "the computer was not hibernated: systemd-logind refused "
              "(org.freedesktop.login1.SleepVerbNotSupported: Not supported); asking again every "
              "30 s, for at most 10 minutes");
}

TEST_F(LogindPowerOffTest, CanHibernateOnlyWhenLogindSaysYes) {
    // Only "yes" counts; "na" and "no" both give false.
    const std::pair<const char*, bool> cases[] = {{"yes", true}, {"na", false}, {"no", false}};
    for (const auto& [answer, can] : cases) {
        SCOPED_TRACE(answer);
        StandIn standIn({"--login1", "answer", "--can-hibernate", answer});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        EXPECT_EQ(powerOff.canHibernate(), can);
        // at(0) throws if no call was logged, which fails the test rather than reading past the
        // end.
        EXPECT_EQ(standIn.calls().at(0).method, "org.freedesktop.login1.Manager.CanHibernate");
        EXPECT_TRUE(diagnostics.lines.empty());
    }
}

TEST_F(LogindPowerOffTest, TheLocksAreListedAsLogindHoldsThem) {
    StandIn standIn({"--login1", "answer", "--inhibitor", "shutdown:sleep|Backup|Copia|block",
                     "--inhibitor", "idle|Player|Film|delay"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    const std::vector<Inhibitor> expected = {{"shutdown:sleep", "Backup", "Copia", "block"},
                                             {"idle", "Player", "Film", "delay"}};
    const auto locks = powerOff.inhibitors();
    ASSERT_EQ(locks.size(), expected.size());
    for (std::size_t i = 0; i < locks.size(); ++i) {
        EXPECT_EQ(locks[i].what, expected[i].what);
        EXPECT_EQ(locks[i].who, expected[i].who);
        EXPECT_EQ(locks[i].why, expected[i].why);
        EXPECT_EQ(locks[i].mode, expected[i].mode);
    }
}

TEST_F(LogindPowerOffTest, WithoutLogindTheQuestionsSayWhy) {
    // No StandIn is started, so nothing on the private bus owns login1.
    ASSERT_FALSE(test::nameIsOwned("org.freedesktop.login1"));
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    try {
        // Listing throws a PlatformError rather than returning an empty list, which would read as
        // no locks held.
        powerOff.inhibitors();
        ADD_FAILURE() << "the locks were listed without logind";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot list the locks"));
        EXPECT_THAT(error.what(), HasSubstr("systemd-logind is not running"));
    }
    EXPECT_FALSE(powerOff.canHibernate());
    // Asked twice, but the failure is reported only once.
    EXPECT_FALSE(powerOff.canHibernate());
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("cannot tell whether the computer can hibernate"));
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("systemd-logind is not running"));
}

TEST_F(LogindPowerOffTest, RefusalIsReportedOnceAndTheNextCallAsksAgain) {
    const char* refusals[] = {
        "org.freedesktop.DBus.Error.AccessDenied",
        "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
        "org.freedesktop.login1.OperationInProgress",
    };
    for (const char* errorName : refusals) {
        SCOPED_TRACE(errorName);
        StandIn standIn({"--login1", QString("refuse:%1:not now").arg(errorName)});
        ASSERT_EQ(standIn.failure(), "");
        RecordingDiagnostics diagnostics;
        LogindPowerOff powerOff(diagnostics);

        EXPECT_NO_THROW(powerOff.requestPowerOff());
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));
        EXPECT_NO_THROW(powerOff.requestPowerOff());
        EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

        EXPECT_EQ(standIn.calls().size(), 2u);
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_THAT(diagnostics.lines[0], HasSubstr(errorName));
        EXPECT_THAT(diagnostics.lines[0], HasSubstr("not now"));
    }
}

TEST_F(LogindPowerOffTest, AbsentServiceIsReportedNotThrown) {
    // Never send this where something could actually switch the machine off.
    ASSERT_FALSE(test::nameIsOwned("org.freedesktop.login1"));
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    // Even with nothing to answer, waitForAnswers returns true, because the failed request counts
    // as finished.
    EXPECT_NO_THROW(powerOff.requestPowerOff());
    EXPECT_TRUE(powerOff.waitForAnswers(AnswerLimit));

    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("systemd-logind is not running"));
}

TEST_F(LogindPowerOffTest, WaitingForAnswersIsBounded) {
    StandIn standIn({"--login1", "silent"});
    ASSERT_EQ(standIn.failure(), "");
    RecordingDiagnostics diagnostics;
    LogindPowerOff powerOff(diagnostics);

    powerOff.requestPowerOff();
    EXPECT_FALSE(powerOff.waitForAnswers(std::chrono::milliseconds(200)));
    EXPECT_EQ(powerOff.pendingRequests(), 1);
    // The request did reach the bus before the wait gave up.
    EXPECT_EQ(standIn.waitForCalls(1).size(), 1u);
}

// Needs no private bus: every connection goes nowhere.
TEST(LogindPowerOff, NoSystemBusIsReportedOnceAndEveryRequestConnectsAgain) {
    RecordingDiagnostics diagnostics;
    int attempts = 0;
    // Each connection gets its own numbered name because connectToBus returns an existing
    // connection when it is given a name already in use, which would hide any fresh attempt.
    LogindPowerOff powerOff(diagnostics, [&attempts] {
        return QDBusConnection::connectToBus("unix:path=/nonexistent/nuvra-bus",
                                             QStringLiteral("nuvra-nowhere-%1").arg(++attempts));
    });
    EXPECT_NO_THROW(powerOff.requestPowerOff());
    EXPECT_NO_THROW(powerOff.requestPowerOff());

    EXPECT_EQ(attempts, 3); // at the start and at each request
    // Nothing is pending, since no request could be sent without a connection.
    EXPECT_EQ(powerOff.pendingRequests(), 0);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("no connection to the system bus"));
}

// requestFailureReason turns an error name, its message, the action and the text naming the lock
// holders into one sentence; the action defaults to PowerOff and the holder text to empty.
TEST(RequestFailureReason, SaysWhatToLookAt) {
    struct Case {
        const char* errorName;
        const char* message;
        std::string reason;
        ShutdownAction action = ShutdownAction::PowerOff;
        std::string lockHolders = {};
    };
    const std::string password =
        "this user may not switch the computer off without an administrator's password";
    const std::string notRunning = "systemd-logind is not running (nothing answers as "
                                   "org.freedesktop.login1 on the system bus)";
    // Missing-bus and not-running reasons leave out the error's name and message, while refusals
    // append "(name: message)". NoReply is split by its message: a service that went away counts
    // as not running, and otherwise the reason gives the wait, 10 s for power off and 5 s for
    // suspend. With no holder text, a lock refusal points to systemd-inhibit --list.
    const Case cases[] = {
        {NoSystemBusError, "", "there is no connection to the system bus"},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable", notRunning},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", "", notRunning},
        {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply",
         "systemd-logind did not answer within 10 s"},
        // What the bus says for a call left unanswered by a service that went away.
        {"org.freedesktop.DBus.Error.NoReply",
         "Message recipient disconnected from message bus without replying", notRunning},
        {"org.freedesktop.DBus.Error.AccessDenied", "no",
         password + " (org.freedesktop.DBus.Error.AccessDenied: no)"},
        {"org.freedesktop.login1.PermissionDenied", "no",
         password + " (org.freedesktop.login1.PermissionDenied: no)"},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "ask",
         password + " (org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: ask)"},
        {"org.freedesktop.login1.Inhibited", "Updates are being installed",
         "a program is holding the shutdown back with an inhibitor lock (systemd-inhibit --list "
         "shows which) (org.freedesktop.login1.Inhibited: Updates are being installed)"},
        {"org.freedesktop.login1.OperationInProgress", "already",
         "systemd-logind refused (org.freedesktop.login1.OperationInProgress: already)"},
        // The other actions say what they are, and how long a sleep's answer was awaited.
        {"org.freedesktop.login1.BlockedByInhibitorLock", "denied",
         "a program is holding the suspend back with an inhibitor lock (held by Backup (Copia)) "
         "(org.freedesktop.login1.BlockedByInhibitorLock: denied)",
         ShutdownAction::Suspend, "Backup (Copia)"},
        {"org.freedesktop.DBus.Error.AccessDenied", "no",
         "this user may not hibernate the computer without an administrator's password "
         "(org.freedesktop.DBus.Error.AccessDenied: no)",
         ShutdownAction::Hibernate},
        {"org.freedesktop.DBus.Error.AccessDenied", "no",
         "this user may not restart the computer without an administrator's password "
         "(org.freedesktop.DBus.Error.AccessDenied: no)",
         ShutdownAction::Reboot},
        {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply",
         "systemd-logind did not answer within 5 s", ShutdownAction::Suspend},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorName);
        EXPECT_EQ(requestFailureReason(c.errorName, c.message, c.action, c.lockHolders), c.reason);
    }
}

} // namespace
} // namespace nuvra
