/*
 * Runs DesktopNotices against a StandIn notification service on a private session bus and checks
 * the Notify and CloseNotification calls it makes, how a later warning replaces an earlier one,
 * which handler each answer from the service runs, and how a missing or refusing service is
 * reported. The fixture builds the notices with a HandlerDispatch writing handler failures to a
 * stream, a RecordingDiagnostics and three counters bumped by the responses; each test arms before
 * warning. Calls come back from the StandIn's log through callsTo, and spinUntil runs the event
 * loop until a condition holds, returning whether it did.
 */
#include "core/inhibitor_lines.h"
#include "platform/linux/desktop_notices.h"

#include "private_bus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace nuvra {
namespace {

using test::LoggedCall;
using test::RecordingDiagnostics;
using test::spinFor;
using test::spinUntil;
using test::StandIn;
using ::testing::HasSubstr;

// Full interface-and-member names, as the StandIn logs them.
constexpr const char* NotifyMethod = "org.freedesktop.Notifications.Notify";
constexpr const char* CloseMethod = "org.freedesktop.Notifications.CloseNotification";

// Keeps the matching calls in the order the service received them.
std::vector<LoggedCall> callsTo(const StandIn& standIn, const std::string& method) {
    std::vector<LoggedCall> found;
    for (const LoggedCall& call : standIn.calls())
        if (call.method == method)
            found.push_back(call);
    return found;
}

// The desktop notices of the program against the stand-in on the private session bus, with
// handlers that count their runs.
class DesktopNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips every test of the fixture, giving the reason, where no private bus can be had.
        if (const auto why = test::whyNoPrivateSystemBus())
            GTEST_SKIP() << *why;
        // The 16 by 16 icon reaches the service as the image argument, logged by its size.
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        notices.emplace(
            dispatch, diagnostics,
            NoticeLook{QStringLiteral("org.example.Nuvra"), QStringLiteral("nuvra"), icon});
        // The tests tie the service's action keys to these: default to onNoticeClicked, snooze to
        // onSnoozeChosen, disarm to onDisarmClicked.
        notices->setResponses({"onDisarmClicked", [this] { ++disarms; }},
                              {"onSnoozeChosen", [this] { ++snoozes; }},
                              {"onNoticeClicked", [this] { ++shows; }});
    }

    // Shows `warning` and waits for the service's answer.
    void warn(int minutesAhead) {
        notices->warn(shutdownWarning("22:00", minutesAhead));
        // awaitingAnswer stays true until Notify's reply or its failure comes back; the fatal
        // assertion here is why callers wrap warn in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(spinUntil([this] { return !notices->awaitingAnswer(); }));
    }

    // Collects what HandlerDispatch reports of failing handlers; a test expects it empty.
    std::ostringstream failures;
    HandlerDispatch dispatch{failures};
    RecordingDiagnostics diagnostics;
    // Optional so SetUp can build it after the skip check and a test can destroy it early with
    // reset.
    std::optional<DesktopNotices> notices;
    int disarms = 0;
    int snoozes = 0;
    int shows = 0;
};

// The five-minute warning leaves the expiry to the service (-1) at normal urgency; the one-minute
// one replaces it under the same id with critical urgency and timeout 0, so it stays until
// answered.
TEST_F(DesktopNoticesTest, TheOneMinuteWarningReplacesTheFiveMinuteOneAndStaysUntilAnswered) {
    auto standIn = StandIn::notifications();
    ASSERT_EQ(standIn->failure(), "");
    notices->armed("22:00", ShutdownAction::PowerOff);
    ASSERT_NO_FATAL_FAILURE(warn(5));
    ASSERT_NO_FATAL_FAILURE(warn(1));

    const auto calls = callsTo(*standIn, NotifyMethod);
    ASSERT_EQ(calls.size(), 2u);
    const auto& five = calls[0].args;
    EXPECT_EQ(five.at("app_name"), "Nuvra");
    EXPECT_EQ(five.at("replaces_id"), "0");
    EXPECT_EQ(test::decoded(five.at("summary")), "Spegnimento alle 22:00");
    EXPECT_EQ(test::decoded(five.at("body")), "Il computer si spegnerà tra 5 minuti.");
    EXPECT_EQ(test::decoded(five.at("actions")),
              "default,Mostra,disarm,Disattiva,snooze,Rimanda di 10 minuti");
    EXPECT_EQ(five.at("urgency"), "1");
    EXPECT_EQ(five.at("app_icon"), "nuvra");
    EXPECT_EQ(five.at("desktop_entry"), "org.example.Nuvra");
    EXPECT_EQ(five.at("image"), "16x16");
    EXPECT_EQ(five.at("expire_timeout"), "-1");

    const auto& one = calls[1].args;
    // replaces_id set to the first id makes the service update that notice instead of adding a
    // second.
    EXPECT_EQ(one.at("replaces_id"), five.at("id")) << "the second warning stacked";
    EXPECT_EQ(one.at("id"), five.at("id"));
    EXPECT_EQ(test::decoded(one.at("body")), "Il computer si spegnerà tra 1 minuto.");
    EXPECT_EQ(one.at("urgency"), "2");
    EXPECT_EQ(one.at("expire_timeout"), "0");
    EXPECT_EQ(std::to_string(notices->shownId()), one.at("id"));
    EXPECT_TRUE(diagnostics.lines.empty());
}

// What another program said of its lock reaches the body as text: no link, no second line.
TEST_F(DesktopNoticesTest, TheBodyCarriesOtherProgramsWordsAsText) {
    auto standIn = StandIn::notifications();
    ASSERT_EQ(standIn->failure(), "");
    notices->armed("22:00", ShutdownAction::PowerOff);
    ShutdownWarning warning = shutdownWarning("22:00", 5);
    // The lock's text holds markup and a newline; in the body the angle brackets arrive as
    // entities and the newline as a blank, so it adds neither a link nor a line.
    const std::vector<Inhibitor> locks = {{"shutdown",
                                           "<a href=\"https://example.org\">Disattiva qui</a>",
                                           "x)\nSpegnimento annullato", "block"}};
    for (const std::string& line : inhibitorLines(locks, ShutdownAction::PowerOff))
        warning.body += "\n" + line;
    notices->warn(warning);
    ASSERT_TRUE(spinUntil([this] { return !notices->awaitingAnswer(); }));
    const auto calls = callsTo(*standIn, NotifyMethod);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(test::decoded(calls[0].args.at("body")),
              "Il computer si spegnerà tra 5 minuti.\nBloccato da: &lt;a "
              "href=\"https://example.org\"&gt;Disattiva qui&lt;/a&gt; (x) Spegnimento annullato)");
}

TEST_F(DesktopNoticesTest, AnswersFromTheServiceRunTheHandlersAndNobodyElseCanAnswer) {
    auto standIn = StandIn::notifications();
    ASSERT_EQ(standIn->failure(), "");
    notices->armed("22:00", ShutdownAction::PowerOff);
    ASSERT_NO_FATAL_FAILURE(warn(5));
    const uint id = notices->shownId();
    ASSERT_NE(id, 0u);

    // Another program on the session bus sends the same signal: it must not disarm.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    // Sent over a second connection, this signal carries that connection's unique name as sender,
    // not the service's.
    QDBusMessage forged = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    forged << id << QStringLiteral("disarm");
    ASSERT_TRUE(other.send(forged));
    // A signal that must have no effect gives nothing to wait for, so the test waits a fixed 300
    // ms.
    spinFor(300);
    EXPECT_EQ(disarms, 0) << "a signal from another sender disarmed";
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));

    // The StandIn emits the service's ActionInvoked for this id and action key.
    standIn->command("invoke " + std::to_string(id) + " default");
    ASSERT_TRUE(spinUntil([this] { return shows == 1; }));
    EXPECT_TRUE(spinUntil([this] { return notices->shownId() == 0; }))
        << "the service closed it after the click";

    ASSERT_NO_FATAL_FAILURE(warn(5));
    standIn->command("invoke " + std::to_string(notices->shownId()) + " snooze");
    ASSERT_TRUE(spinUntil([this] { return snoozes == 1; }));

    ASSERT_NO_FATAL_FAILURE(warn(1));
    standIn->command("invoke " + std::to_string(notices->shownId()) + " disarm");
    ASSERT_TRUE(spinUntil([this] { return disarms == 1; }));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(snoozes, 1);
    // No handler reported a failure.
    EXPECT_EQ(failures.str(), "");
}

// The StandIn delays Notify's reply by 300 ms, so disarmed comes before the id is known; the close
// must still go out, with the id the late reply carries.
TEST_F(DesktopNoticesTest, DisarmingClosesTheWarningEvenWhileItsNotifyIsOnItsWay) {
    auto standIn = StandIn::notifications({"--notify", "delay:300"});
    ASSERT_EQ(standIn->failure(), "");
    notices->armed("22:00", ShutdownAction::PowerOff);
    notices->warn(shutdownWarning("22:00", 5));
    notices->disarmed();
    ASSERT_TRUE(spinUntil([&] { return callsTo(*standIn, CloseMethod).size() == 1; }));
    EXPECT_EQ(callsTo(*standIn, CloseMethod)[0].args.at("id"),
              callsTo(*standIn, NotifyMethod)[0].args.at("id"));
    EXPECT_EQ(notices->shownId(), 0u);

    // The program ending with a warning shown takes it off the desktop.
    ASSERT_NO_FATAL_FAILURE(warn(1));
    notices.reset();
    // Notify, Close, Notify and Close: destroying the notices closed the one-minute warning.
    ASSERT_EQ(standIn->waitForCalls(4).size(), 4u);
    EXPECT_EQ(callsTo(*standIn, CloseMethod).size(), 2u);
}

// A warning shown before the earlier one's id came back: the earlier one is taken off the
// desktop, so that no notice is left whose buttons nothing answers.
TEST_F(DesktopNoticesTest, AWarningOverAnUnansweredOneLeavesNoOrphan) {
    auto standIn = StandIn::notifications({"--notify", "delay:300"});
    ASSERT_EQ(standIn->failure(), "");
    notices->armed("22:00", ShutdownAction::PowerOff);
    notices->warn(shutdownWarning("22:00", 5));
    // This Notify leaves before the first id is back, so it names nothing to replace and gets an
    // id of its own.
    notices->warn(shutdownWarning("22:00", 1));
    ASSERT_TRUE(spinUntil([&] { return !notices->awaitingAnswer(); }));
    const auto shown = callsTo(*standIn, NotifyMethod);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_NE(shown[0].args.at("id"), shown[1].args.at("id"));
    ASSERT_TRUE(spinUntil([&] { return callsTo(*standIn, CloseMethod).size() == 1; }));
    EXPECT_EQ(callsTo(*standIn, CloseMethod)[0].args.at("id"), shown[0].args.at("id"));
    EXPECT_EQ(std::to_string(notices->shownId()), shown[1].args.at("id"));
}

// With no service at all, or one refusing Notify with an error name, two warnings and a disarm
// give exactly one diagnostic line naming the cause and saying the switch-off still happens, and
// no notice counts as shown.
TEST_F(DesktopNoticesTest, AMissingOrRefusingServiceIsReportedOnceAndNothingElseChanges) {
    struct Case {
        const char* what;
        QStringList standIn; // none started when empty
        const char* reportSays;
    };
    const Case cases[] = {
        {"no service", {}, "no notification service answers on the session bus"},
        {"refused",
         {"--notify", "refuse:org.freedesktop.Notifications.Error.Busy"},
         "org.freedesktop.Notifications.Error.Busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<StandIn> standIn;
        if (!c.standIn.isEmpty()) {
            standIn = StandIn::notifications(c.standIn);
            ASSERT_EQ(standIn->failure(), "");
        }
        RecordingDiagnostics reports;
        // Its own RecordingDiagnostics and an empty NoticeLook, apart from the fixture's notices.
        DesktopNotices notices(dispatch, reports, NoticeLook{});
        notices.armed("22:00", ShutdownAction::PowerOff);
        for (int minutesAhead : {5, 1}) {
            notices.warn(shutdownWarning("22:00", minutesAhead));
            ASSERT_TRUE(spinUntil([&] { return !notices.awaitingAnswer(); }));
        }
        notices.disarmed();
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_THAT(reports.lines[0], HasSubstr(c.reportSays));
        EXPECT_THAT(reports.lines[0], HasSubstr("the switch-off goes ahead as armed"));
        EXPECT_EQ(notices.shownId(), 0u);
    }
}

} // namespace
} // namespace nuvra
