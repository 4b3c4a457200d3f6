#include "platform/linux/portal_key_typer.h"

#include "core/italian_texts.h"
#include "core/key_text.h"
#include "platform/services/platform_error.h"
#include "private_bus.h"

#include <QDBusConnection>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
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

// The settings file's keys, or a file that cannot be written.
class MemorySettings : public SettingsStore {
public:
    std::string readSetting(const std::string& app, const std::string& section,
                            const std::string& key) override {
        return values[app + "/" + section + "/" + key];
    }
    void writeSetting(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) override {
        if (unwritable)
            throw PlatformError("the settings file is read-only");
        values[app + "/" + section + "/" + key] = value;
    }
    std::string restoreToken() { return values["Vantor/Portal/RestoreToken"]; }

    std::map<std::string, std::string> values;
    bool unwritable = false;
};

// The X11 way, taken where no portal offers a remote desktop.
class RecordingTyper : public KeyStrokeTyper {
public:
    void typeStrokes(const KeySequence& keys, bool) override { typed.push_back(keys.text); }
    std::vector<std::string> typed;
};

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

    // Each step's answer awaited a second: the stand-in answers at once, or never.
    void makeTyper(std::unique_ptr<KeyStrokeTyper> withoutPortal = {}) {
        using namespace std::chrono_literals;
        typer.emplace(
            diagnostics, settings, [this](const std::string& text) { told.push_back(text); },
            std::move(withoutPortal), QDBusConnection::sessionBus, PortalLimits{1s, 1s});
    }

    // Arms, and waits for the portal session to settle one way or the other.
    void prepare() {
        if (!typer)
            makeTyper();
        typer->prepare();
        ASSERT_TRUE(spinUntil([this] { return typer->state() != State::Opening; }));
        spinFor(50); // a box the user is told of comes once the answer's delivery is over
    }

    std::vector<LoggedCall> callsTo(const std::string& method) const {
        std::vector<LoggedCall> found;
        for (const LoggedCall& call : portal->calls())
            if (call.method == method)
                found.push_back(call);
        return found;
    }

    void type(const std::string& keyText, bool wait = true) {
        ParsedKeyText parsed = parseKeyText(keyText);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        typer->typeStrokes({keyText, std::move(parsed.strokes)}, wait);
    }

    std::unique_ptr<StandIn> portal;
    RecordingDiagnostics diagnostics;
    MemorySettings settings;
    std::vector<std::string> told;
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
    const std::vector<LoggedCall> opening(calls.end() - 3, calls.end()); // after the versions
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
    EXPECT_FALSE(opening[1].args.count("persist_mode")) << "version 1 knows no persist_mode";
    EXPECT_EQ(opening[2].args.at("session"), session);
    EXPECT_TRUE(diagnostics.lines.empty());
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(settings.values.empty());
}

// From version 2 on the grant is asked to persist, and each session's new token is kept for the
// next arming: the desktop asks its consent once.
TEST_F(PortalKeyTyperTest, APortalThatRemembersIsHandedBackItsLatestToken) {
    startPortal({"--version", "2"});
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    EXPECT_EQ(callsTo(SelectDevices).at(0).args.at("persist_mode"), "2");
    EXPECT_FALSE(callsTo(SelectDevices).at(0).args.count("restore_token"));
    EXPECT_EQ(settings.restoreToken(), "token-1");

    typer->release();
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    EXPECT_EQ(callsTo(SelectDevices).at(1).args.at("restore_token"), "token-1");
    EXPECT_EQ(settings.restoreToken(), "token-2");

    // A token that cannot be kept is said, and the session is open all the same.
    typer->release();
    settings.unwritable = true;
    prepare();
    EXPECT_EQ(typer->state(), State::Open);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("could not be kept"));
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("read-only"));
    EXPECT_TRUE(told.empty());
}

// A real portal hands each call to a thread of its own: a key sent before the one ahead of it
// is answered may overtake it. The stand-in answers each key late and counts the keys still
// unanswered when the next arrives.
TEST_F(PortalKeyTyperTest, TypesEachKeyAsKeysymPressAndReleaseWithItsModifiersAroundOneAtATime) {
    const std::pair<std::string, std::vector<std::string>> Cases[] = {
        {"%{F}", {"65513:1", "102:1", "102:0", "65513:0"}}, // Alt_L around f
        {"{Tab}", {"65289:1", "65289:0"}},
        {"{Enter}", {"65293:1", "65293:0"}}, // Return
        {"a", {"97:1", "97:0"}},
    };
    startPortal({"--key-delay", "10"});
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    const std::string session = callsTo(Start).at(0).args.at("session");
    std::size_t sent = 0;
    for (const bool wait : {true, false}) {
        for (const auto& [keyText, expected] : Cases) {
            SCOPED_TRACE(keyText + (wait ? ", waited for" : ", not waited for"));
            type(keyText, wait);
            if (!wait) {
                ASSERT_TRUE(
                    spinUntil([&] { return callsTo(Keysym).size() >= sent + expected.size(); }));
            }
            const auto keys = callsTo(Keysym);
            std::vector<std::string> got;
            for (std::size_t i = sent; i < keys.size(); ++i) {
                got.push_back(keys[i].args.at("keysym") + ":" + keys[i].args.at("state"));
                EXPECT_EQ(keys[i].args.at("session"), session);
                EXPECT_EQ(keys[i].args.at("unanswered"), "0") << "sent before the key ahead "
                                                                 "was answered";
            }
            sent = keys.size();
            EXPECT_EQ(got, expected);
        }
    }
    // Not waited for, then waited for at once: still one at a time, in order.
    type("a", false);
    type("{Tab}");
    spinFor(50);
    const auto keys = callsTo(Keysym);
    std::vector<std::string> got;
    for (std::size_t i = sent; i < keys.size(); ++i) {
        got.push_back(keys[i].args.at("keysym") + ":" + keys[i].args.at("state"));
        EXPECT_EQ(keys[i].args.at("unanswered"), "0");
    }
    EXPECT_EQ(got, (std::vector<std::string>{"97:1", "97:0", "65289:1", "65289:0"}));
    EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front();
}

// Refused, failed or missing: arming goes on, the reason is said once on stderr and once in a
// box, and no key goes out; with no portal's remote desktop at all the X11 way takes the keys.
TEST_F(PortalKeyTyperTest, WithoutASessionSaysWhyOnceAndSendsNoKeys) {
    const struct {
        QStringList portalOptions; // no portal at all when empty
        const char* said;
        const char* told;
        bool sessionCreated;
        bool x11Way;
    } Cases[] = {
        {{"--answer", "Start=1"},
         "refused in the desktop's dialog",
         text::PortalRefusedReason,
         true,
         false},
        {{"--answer", "Start=2"},
         "failed its Start (Response 2)",
         text::PortalFailedReason,
         true,
         false},
        {{"--answer", "CreateSession=2"},
         "failed its CreateSession (Response 2)",
         text::PortalFailedReason,
         false,
         false},
        {{"--answer", "SelectDevices=1"},
         "refused in the desktop's dialog",
         text::PortalRefusedReason,
         true,
         false},
        // An answer that never comes, or not on the Request listened to, or of another form.
        {{"--answer", "Start=silent"},
         "did not answer its Start within 1 s",
         text::PortalNoAnswerReason,
         true,
         false},
        {{"--answer", "CreateSession=silent"},
         "did not answer its CreateSession within 1 s",
         text::PortalNoAnswerReason,
         false,
         false},
        {{"--version", "0"}, "offers no remote desktop", text::PortalMissingReason, false, true},
        {{},
         "no desktop portal answers on the session bus",
         text::PortalMissingReason,
         false,
         true},
    };
    for (const auto& c : Cases) {
        for (const bool withX11Way : {false, true}) {
            SCOPED_TRACE(std::string(c.said) + (withX11Way ? ", with the X11 way" : ""));
            diagnostics.lines.clear();
            told.clear();
            portal.reset();
            if (!c.portalOptions.isEmpty())
                startPortal(c.portalOptions);
            auto x11Way = std::make_unique<RecordingTyper>();
            RecordingTyper& x11Typed = *x11Way;
            makeTyper(withX11Way ? std::move(x11Way) : nullptr);
            prepare();
            EXPECT_EQ(typer->state(), State::Closed);
            type("%{F}");
            ASSERT_EQ(diagnostics.lines.size(), 1u);
            EXPECT_THAT(diagnostics.lines[0], HasSubstr(c.said));
            EXPECT_THAT(told, ElementsAre(text::keysWillNotCloseWindow(c.told)));
            const bool tookX11Way = withX11Way && c.x11Way;
            EXPECT_EQ(x11Typed.typed,
                      tookX11Way ? std::vector<std::string>{"%{F}"} : std::vector<std::string>{});
            EXPECT_THAT(diagnostics.lines[0], HasSubstr(tookX11Way ? "reach X11 windows only"
                                                                   : "the power-off goes ahead"));
            if (!portal)
                continue;
            EXPECT_TRUE(callsTo(Keysym).empty());
            EXPECT_EQ(callsTo(CloseSession).size(), c.sessionCreated ? 1u : 0u);
        }
    }
}

// A portal that gives its Request objects paths of its own choosing is followed there.
TEST_F(PortalKeyTyperTest, FollowsTheRequestPathThePortalReturns) {
    startPortal({"--request-paths", "own"});
    prepare();
    EXPECT_EQ(typer->state(), State::Open) << ::testing::PrintToString(diagnostics.lines);
    EXPECT_TRUE(told.empty());
    type("{Tab}");
    EXPECT_EQ(callsTo(Keysym).size(), 2u);
}

TEST_F(PortalKeyTyperTest, ASessionTheDesktopEndsIsSaidOnceAndSendsNoKeys) {
    startPortal();
    prepare();
    ASSERT_EQ(typer->state(), State::Open);
    portal->command("close-session");
    ASSERT_TRUE(spinUntil([this] { return typer->state() == State::Closed; }));
    spinFor(50);
    EXPECT_THAT(told, ElementsAre(text::keysWillNotCloseWindow(text::PortalEndedReason)));
    type("{Enter}");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("the desktop ended the remote desktop session"));
    EXPECT_TRUE(callsTo(Keysym).empty());
    EXPECT_TRUE(callsTo(CloseSession).empty()) << "closed a session that was gone";
}

TEST_F(PortalKeyTyperTest, DisarmAndExitCloseTheSessionAndWithdrawAConsentStillAsked) {
    startPortal({"--answer", "Start=silent"}); // the consent dialog stays up
    makeTyper();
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
    EXPECT_TRUE(told.empty()) << "a withdrawn or closed session is no failure to tell";
}

} // namespace
} // namespace nuvra
