#include "platform/linux/portal_key_typer.h"

#include "core/key_text.h"
#include "private_bus.h"

#include <QDBusConnection>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace nuvra {
namespace {

using test::LoggedCall;
using test::RecordingDiagnostics;
using test::spinFor;
using test::spinUntil;
using test::StandIn;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using State = PortalKeyTyper::State;

constexpr const char* CreateSession = "org.freedesktop.portal.RemoteDesktop.CreateSession";
constexpr const char* SelectDevices = "org.freedesktop.portal.RemoteDesktop.SelectDevices";
constexpr const char* Start = "org.freedesktop.portal.RemoteDesktop.Start";
constexpr const char* Keysym = "org.freedesktop.portal.RemoteDesktop.NotifyKeyboardKeysym";
constexpr const char* CloseSession = "org.freedesktop.portal.Session.Close";
constexpr const char* CloseRequest = "org.freedesktop.portal.Request.Close";

std::vector<std::string> methods(const std::vector<LoggedCall>& calls) {
    std::vector<std::string> names;
    for (const LoggedCall& call : calls)
        names.push_back(call.method);
    return names;
}

// This connection's part of the Request and session paths, which the protocol makes predictable:
// its unique bus name without ':' and with '_' for '.'.
std::string senderPart() {
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace('.', '_');
    return sender.toStdString();
}

class PortalKeyTyperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = test::whyNoPrivateSystemBus())
            GTEST_SKIP() << *why;
    }

    void startPortal(const QStringList& options = {}) {
        portal.reset(); // its name is freed first
        portal = StandIn::portal(options);
        ASSERT_EQ(portal->failure(), "");
    }

    // Arms, and waits for the portal session to settle one way or the other.
    void prepare() {
        typer.emplace(diagnostics);
        typer->prepare();
        ASSERT_TRUE(spinUntil([this] { return typer->state() != State::Opening; }));
    }

    std::vector<LoggedCall> callsTo(const std::string& method) const {
        std::vector<LoggedCall> found;
        for (const LoggedCall& call : portal->calls())
            if (call.method == method)
                found.push_back(call);
        return found;
    }

    void type(const std::string& keyText) {
        ParsedKeyText parsed = parseKeyText(keyText);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        typer->typeStrokes({keyText, std::move(parsed.strokes)}, true);
    }

    std::unique_ptr<StandIn> portal;
    RecordingDiagnostics diagnostics;
    std::optional<PortalKeyTyper> typer;
};

TEST_F(PortalKeyTyperTest, OpensAKeyboardSessionListeningToEachRequestBeforeItsCall) {
    // The stand-in answers each request as soon as its call returns: a typer that listened
    // only then would wait for ever.
    startPortal();
    ASSERT_TRUE(PortalKeyTyper::offeredOn(QDBusConnection::sessionBus()));
    prepare();
    EXPECT_EQ(typer->state(), State::Open) << ::testing::PrintToString(diagnostics.lines);

    const auto calls = portal->calls();
    ASSERT_GE(calls.size(), 3u);
    const std::vector<LoggedCall> opening(calls.end() - 3, calls.end()); // after offeredOn's
    EXPECT_THAT(methods(opening), ElementsAre(CreateSession, SelectDevices, Start));
    for (const LoggedCall& call : opening) {
        SCOPED_TRACE(call.method);
        EXPECT_THAT(
            call.args.at("request"),
            ::testing::StartsWith("/org/freedesktop/portal/desktop/request/" + senderPart() + "/"));
    }
    const std::string session = "/org/freedesktop/portal/desktop/session/" + senderPart() + "/" +
                                opening[0].args.at("session_token");
    EXPECT_EQ(opening[1].args.at("session"), session);
    EXPECT_EQ(opening[1].args.at("types"), "1");
    EXPECT_EQ(opening[2].args.at("session"), session);
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(PortalKeyTyperTest, TypesEachKeyAsKeysymPressAndReleaseWithItsModifiersAround) {
    const std::pair<std::string, std::vector<std::string>> Cases[] = {
        {"%{F}", {"65513:1", "102:1", "102:0", "65513:0"}}, // Alt_L around f
        {"{Tab}", {"65289:1", "65289:0"}},
        {"{Enter}", {"65293:1", "65293:0"}}, // Return
        {"a", {"97:1", "97:0"}},
    };
    startPortal();
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    const std::string session = callsTo(Start).at(0).args.at("session");
    std::size_t sent = 0;
    for (const auto& [keyText, expected] : Cases) {
        SCOPED_TRACE(keyText);
        type(keyText);
        const auto keys = callsTo(Keysym);
        std::vector<std::string> got;
        for (std::size_t i = sent; i < keys.size(); ++i) {
            got.push_back(keys[i].args.at("keysym") + ":" + keys[i].args.at("state"));
            EXPECT_EQ(keys[i].args.at("session"), session);
        }
        sent = keys.size();
        EXPECT_EQ(got, expected);
    }
    EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front();
}

// Refused, failed or missing: arming goes on, the reason is said once, and no key goes out.
TEST_F(PortalKeyTyperTest, WithoutASessionSaysWhyOnceAndSendsNoKeys) {
    const struct {
        QStringList portalOptions; // no portal at all when empty
        const char* said;
        bool sessionCreated;
    } Cases[] = {
        {{"--answer", "Start=1"}, "refused in the desktop's dialog", true},
        {{"--answer", "Start=2"}, "failed its Start (Response 2)", true},
        {{"--answer", "CreateSession=2"}, "failed its CreateSession (Response 2)", false},
        {{"--answer", "SelectDevices=1"}, "refused in the desktop's dialog", true},
        {{}, "no desktop portal answers on the session bus", false},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.said);
        diagnostics.lines.clear();
        portal.reset();
        if (!c.portalOptions.isEmpty())
            startPortal(c.portalOptions);
        else
            EXPECT_FALSE(PortalKeyTyper::offeredOn(QDBusConnection::sessionBus()));
        prepare();
        EXPECT_EQ(typer->state(), State::Closed);
        type("%{F}");
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_THAT(diagnostics.lines[0], HasSubstr(c.said));
        EXPECT_THAT(diagnostics.lines[0], HasSubstr("the power-off goes ahead"));
        if (!portal)
            continue;
        EXPECT_TRUE(callsTo(Keysym).empty());
        EXPECT_EQ(callsTo(CloseSession).size(), c.sessionCreated ? 1u : 0u);
    }
}

TEST_F(PortalKeyTyperTest, ASessionTheDesktopEndsIsSaidOnceAndSendsNoKeys) {
    startPortal();
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    portal->command("close-session");
    ASSERT_TRUE(spinUntil([this] { return typer->state() == State::Closed; }));
    type("{Enter}");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("the desktop ended the remote desktop session"));
    EXPECT_TRUE(callsTo(Keysym).empty());
    EXPECT_TRUE(callsTo(CloseSession).empty()) << "closed a session that was gone";
}

TEST_F(PortalKeyTyperTest, DisarmAndExitCloseTheSessionAndWithdrawAConsentStillAsked) {
    startPortal({"--answer", "Start=silent"}); // the consent dialog stays up
    typer.emplace(diagnostics);
    typer->prepare();
    ASSERT_TRUE(spinUntil([this] { return !callsTo(Start).empty(); }));
    spinFor(100);
    EXPECT_EQ(typer->state(), State::Opening);
    typer->release();
    EXPECT_EQ(typer->state(), State::Closed);
    ASSERT_TRUE(spinUntil([this] { return !callsTo(CloseRequest).empty(); }));
    EXPECT_EQ(callsTo(CloseRequest)[0].args.at("request"), callsTo(Start)[0].args.at("request"));
    spinUntil([this] { return !callsTo(CloseSession).empty(); });
    EXPECT_EQ(callsTo(CloseSession).size(), 1u);

    startPortal();
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    typer.reset(); // the program ends while armed
    ASSERT_EQ(callsTo(CloseSession).size(), 1u);
    EXPECT_EQ(callsTo(CloseSession)[0].args.at("session"), callsTo(Start)[0].args.at("session"));
    EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front();
}

} // namespace
} // namespace nuvra
