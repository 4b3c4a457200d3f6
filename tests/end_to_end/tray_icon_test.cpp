// The icon in the desktop's tray while armed, as the real program shows it to a stand-in for the
// tray (its StatusNotifierWatcher) on the private session bus, and the program on a desktop with
// no tray at all (the private Xvfb has no XEmbed tray either).

#include "armed_start.h"
#include "end_to_end_session.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "window_driver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* Registered = "org.kde.StatusNotifierWatcher.RegisterStatusNotifierItem";
constexpr const char* Unregistered = "org.kde.StatusNotifierWatcher.StatusNotifierItemUnregistered";
constexpr const char* ToolTip = "org.kde.StatusNotifierItem.ToolTip";

// Whether a connection of process `pid` to the session bus serves a StatusNotifierItem.
bool servesItem(long long pid) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        if (bus->servicePid(name).value() != pid)
            continue;
        QDBusMessage introspect = QDBusMessage::createMethodCall(
            name, "/", "org.freedesktop.DBus.Introspectable", "Introspect");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(introspect);
        if (reply.arguments().value(0).toString().contains("\"StatusNotifierItem\""))
            return true;
    }
    return false;
}

// The first line of `method` in the stand-in's log, once there is one or ten seconds have passed.
std::optional<LoggedCall> waitForLine(const StandIn& standIn, const std::string& method) {
    for (std::size_t count = 1;; ++count) {
        const auto calls = standIn.waitForCalls(count);
        for (const LoggedCall& call : calls)
            if (call.method == method)
                return call;
        if (calls.size() < count)
            return std::nullopt;
    }
}

std::string logOf(const StandIn& standIn) {
    std::string text;
    for (const LoggedCall& call : standIn.calls()) {
        text += call.method;
        for (const auto& [name, value] : call.args)
            text += " " + name + "=" + decoded(value);
        text += "\n";
    }
    return text;
}

using TrayIcon = ArmedTest;

TEST_F(TrayIcon, ComesWhenArmedWithTheCaptionAndItsDisattivaDisarmsAndTakesItAway) {
    StandIn logind({"--login1", "answer"});
    ASSERT_TRUE(logind.failure().empty()) << logind.failure();
    // The last minute's warning goes there.
    auto notifications = StandIn::notifications();
    ASSERT_TRUE(notifications->failure().empty()) << notifications->failure();
    auto tray = StandIn::statusNotifierWatcher();
    ASSERT_TRUE(tray->failure().empty()) << tray->failure();

    constexpr long long LeadMs = 30000;
    Launch launch;
    launch.clockStart = QStringLiteral("2030-01-01 21:59:30");
    NuvraProcess nuvra(m_home, launch);
    ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
    const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
    ASSERT_TRUE(window) << "no window\n" << nuvra.outputs();
    QThread::msleep(500);
    EXPECT_TRUE(tray->calls().empty()) << "an icon before arming:\n" << logOf(*tray);

    ASSERT_TRUE(window->focus());
    window->typeShutdownTime(ShutdownTime);
    window->clickCommandButton();
    ASSERT_TRUE(window->waitForCaption(ArmedCaption, 5s)) << nuvra.outputs();
    const auto registered = waitForLine(*tray, Registered);
    ASSERT_TRUE(registered) << "no icon once armed\n" << logOf(*tray) << nuvra.outputs();
    const std::string item = registered->args.at("service");
    EXPECT_TRUE(servesItem(nuvra.pid()));

    tray->command("tooltip");
    const auto toolTip = waitForLine(*tray, ToolTip);
    ASSERT_TRUE(toolTip) << logOf(*tray);
    EXPECT_EQ(decoded(toolTip->args.at("title")), ArmedCaption);

    // "Disattiva" in the icon's menu disarms: the icon goes, and 22:00 passes without a
    // switch-off.
    tray->command("click Disattiva");
    const auto gone = waitForLine(*tray, Unregistered);
    ASSERT_TRUE(gone) << "the icon stayed after Disattiva\n" << logOf(*tray) << nuvra.outputs();
    EXPECT_EQ(gone->args.at("service"), item);
    EXPECT_FALSE(servesItem(nuvra.pid()));
    sleepUntil(nuvra.launchedAtMs() + LeadMs + 3000);
    EXPECT_TRUE(powerOffs(logind).empty()) << "switched off after Disattiva in the tray";

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s));
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
    EXPECT_EQ(nuvra.standardError(), "");
}

using NoTray = EndToEndTest;

TEST_F(NoTray, ArmingShowsNoIconAndSaysNothing) {
    ScratchHome home;
    ASSERT_TRUE(home.failure().empty()) << home.failure();
    NuvraProcess nuvra(home, Launch{});
    ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
    const auto window = WindowDriver::waitFor(nuvra.pid(), 10s);
    ASSERT_TRUE(window) << "no window\n" << nuvra.outputs();
    ASSERT_TRUE(window->focus());
    // Hours away: no warning comes while the test runs.
    const std::string time = QTime::currentTime().addSecs(3 * 3600).toString("HH:mm").toStdString();
    window->typeShutdownTime(time);
    window->clickCommandButton();
    ASSERT_TRUE(window->waitForCaption("Spengo alle " + time, 5s)) << nuvra.outputs();
    QThread::msleep(1000);
    EXPECT_FALSE(servesItem(nuvra.pid()));

    nuvra.terminate();
    ASSERT_TRUE(nuvra.waitForExit(10s));
    EXPECT_EQ(nuvra.exitCode(), 0) << nuvra.outputs();
    EXPECT_EQ(nuvra.standardError(), "");
}

} // namespace
} // namespace nuvra::test
