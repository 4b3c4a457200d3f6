// One clock per user session: later starts of the program, and any program of the session over
// D-Bus, reach the clock that runs instead of opening a second one.

#include "end_to_end_session.h"
#include "focus_window.h"
#include "nuvra_process.h"
#include "private_bus.h"
#include "properties_changes.h"
#include "window_driver.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTime>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

const QString BusName = QStringLiteral("io.github.nuvra.Nuvra");
const QString ObjectPath = QStringLiteral("/io/github/nuvra/Nuvra");
const QString Interface = QStringLiteral("io.github.nuvra.Nuvra1");

struct Answer {
    int status = -1;
    std::string output;
    std::string error;
};

// A start of the program that is expected to answer and end by itself.
Answer runNuvra(const QStringList& arguments) {
    ScratchHome home;
    EXPECT_TRUE(home.failure().empty()) << home.failure();
    Launch launch;
    launch.arguments = arguments;
    NuvraProcess nuvra(home, launch);
    EXPECT_TRUE(nuvra.failure().empty()) << nuvra.failure();
    if (!nuvra.waitForExit(10s)) {
        ADD_FAILURE() << "nuvra " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " did not end by itself\n"
                      << nuvra.outputs();
        return {};
    }
    EXPECT_TRUE(nuvra.exitedNormally()) << nuvra.outputs();
    return {nuvra.exitCode(), nuvra.standardOutput(), nuvra.standardError()};
}

// A time of day far from now, so that no warning or switch-off comes while a test runs.
QString farTime() {
    return QTime::currentTime().addSecs(6 * 3600).toString(QStringLiteral("HH:mm"));
}

class SessionClock : public EndToEndTest {
protected:
    // The clock of this session, started as `arguments` say, its name owned; without arguments,
    // its window shown too.
    void startClock(const QStringList& arguments = {}) {
        ASSERT_TRUE(m_home.failure().empty()) << m_home.failure();
        Launch launch;
        launch.arguments = arguments;
        m_clock.emplace(m_home, launch);
        ASSERT_TRUE(m_clock->failure().empty()) << m_clock->failure();
        ASSERT_TRUE(spinUntil([] { return sessionNameIsOwned(BusName); }))
            << "nuvra does not own " << BusName.toStdString() << "\n"
            << m_clock->outputs();
        // Found by the caption it starts with: an armed start's already announces the time.
        if (arguments.isEmpty()) {
            m_window = ClockWindow::waitFor(m_clock->pid(), 10s);
            ASSERT_TRUE(m_window) << "nuvra showed no window\n" << m_clock->outputs();
        }
    }

    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(BusName, ObjectPath, Interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    }

    ScratchHome m_home;
    std::optional<NuvraProcess> m_clock;
    std::optional<ClockWindow> m_window;
};

TEST_F(SessionClock, ASecondStartRaisesTheRunningClockAndEnds) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    FocusWindow elsewhere;
    ASSERT_TRUE(elsewhere.failure().empty()) << elsewhere.failure();
    elsewhere.takeFocus();
    ASSERT_EQ(focusedWindow(), elsewhere.id());
    // The pointer passes over the clock, as the user's would: with no window manager, the X
    // server takes a focus request only as recent as the last event the program saw.
    runXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                QString::number(m_window->id()), QStringLiteral("20"), QStringLiteral("20")});

    const Answer second = runNuvra({});
    EXPECT_EQ(second.status, 0) << second.error;
    EXPECT_EQ(second.output, "");
    EXPECT_EQ(second.error, "");
    // Show: the running window has the keyboard focus again.
    EXPECT_TRUE(spinUntil([this] { return focusedWindow() == m_window->id(); }))
        << "the running clock was not raised; the focus is on " << focusedWindow();
    EXPECT_FALSE(m_clock->waitForExit(0ms)) << "the running clock ended";
}

TEST_F(SessionClock, ArmsTheRunningClockAsTypedAndAnswersStatusAndCancel) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    const QString time = farTime();
    const std::string caption = "Riavvio alle " + time.toStdString();

    Answer armed = runNuvra(
        {QStringLiteral("--at"), time, QStringLiteral("--action"), QStringLiteral("reboot")});
    EXPECT_EQ(armed.status, 0) << armed.error;
    EXPECT_TRUE(m_window->waitForCaption(caption, 5s)) << m_window->caption();
    const Answer status = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(status.status, 0) << status.error;
    EXPECT_EQ(status.output, caption + "\n");

    // A countdown ends in the first minute boundary at least ten minutes from now.
    const QTime before = QTime::currentTime();
    armed = runNuvra({QStringLiteral("--in"), QStringLiteral("10")});
    EXPECT_EQ(armed.status, 0) << armed.error;
    const QTime after = QTime::currentTime();
    const auto endOf = [](QTime start) {
        const QTime end = start.addSecs(600);
        return end.addSecs(end.second() || end.msec() ? 60 : 0).toString(QStringLiteral("HH:mm"));
    };
    EXPECT_TRUE(m_window->waitForCaption("Riavvio alle " + endOf(before).toStdString(), 5s) ||
                m_window->caption() == "Riavvio alle " + endOf(after).toStdString())
        << m_window->caption();
    const std::string shown = m_window->caption();

    // A refused time leaves the running clock as it was.
    const Answer refused = runNuvra({QStringLiteral("--at"), QStringLiteral("25:00")});
    EXPECT_EQ(refused.status, 2);
    const std::string reason = "nuvra: Orario inserito non valido... 25:00\nUso";
    EXPECT_EQ(refused.error.substr(0, reason.size()), reason);
    EXPECT_EQ(m_window->caption(), shown);

    Answer cancel = runNuvra({QStringLiteral("--cancel")});
    EXPECT_EQ(cancel.status, 0) << cancel.error;
    EXPECT_EQ(cancel.output, "Spegnimento programmato annullato\n");
    const Answer disarmed = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(disarmed.status, 1);
    EXPECT_EQ(disarmed.output, "Nessuno spegnimento programmato\n");
    cancel = runNuvra({QStringLiteral("--cancel")});
    EXPECT_EQ(cancel.status, 0) << cancel.error;
    EXPECT_EQ(cancel.output, "Nessuno spegnimento programmato\n");
}

TEST_F(SessionClock, WithNoClockRunningStatusAndCancelSaySoAndArmingStartsOneArmed) {
    const Answer status = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(status.status, 1);
    EXPECT_EQ(status.output, "Nessuno spegnimento programmato\n");
    const Answer cancel = runNuvra({QStringLiteral("--cancel")});
    EXPECT_EQ(cancel.status, 0);
    EXPECT_EQ(cancel.output, "Nuvra non è in esecuzione\n");

    // Ten hours from the minute it was started in, as the box reckons "+600".
    const QTime before = QTime::currentTime();
    ASSERT_NO_FATAL_FAILURE(startClock({QStringLiteral("--in"), QStringLiteral("600"),
                                        QStringLiteral("--action"), QStringLiteral("suspend")}));
    const QTime after = QTime::currentTime();
    const auto endOf = [](QTime start) {
        const QTime end = start.addSecs(600 * 60);
        return "Sospendo alle " + end.addSecs(end.second() || end.msec() ? 60 : 0)
                                      .toString(QStringLiteral("HH:mm"))
                                      .toStdString();
    };
    const Answer running = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(running.status, 0);
    EXPECT_TRUE(running.output == endOf(before) + "\n" || running.output == endOf(after) + "\n")
        << running.output;
    EXPECT_EQ(m_clock->standardError(), "");
}

TEST_F(SessionClock, OffersItsStateAsPropertiesAndSaysWhenTheyChange) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    const auto properties = [this] {
        QDBusMessage message = QDBusMessage::createMethodCall(
            BusName, ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("GetAll"));
        message << Interface;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    };
    const QVariantMap disarmed{{QStringLiteral("Armed"), false},
                               {QStringLiteral("ShutdownTime"), QString()},
                               {QStringLiteral("Action"), QStringLiteral("poweroff")}};
    EXPECT_EQ(properties(), disarmed);
    PropertiesChanges changes;
    ASSERT_TRUE(changes.listen(BusName, ObjectPath));

    // A refused time is an error that says why, in Italian, and changes nothing.
    const QDBusMessage refused = call(QStringLiteral("Arm"), {QStringLiteral("7:5"), QString()});
    EXPECT_EQ(refused.errorName().toStdString(), "io.github.nuvra.Nuvra1.Error.Refused");
    EXPECT_EQ(refused.errorMessage().toStdString(), "Orario inserito non valido... 7:5");
    const QDBusMessage unknown =
        call(QStringLiteral("Arm"), {QStringLiteral("07:05"), QStringLiteral("halt")});
    EXPECT_EQ(unknown.errorMessage().toStdString(),
              "azione sconosciuta: halt (poweroff, reboot, suspend o hibernate)");

    // Written back as the clock shows it, as the box does.
    const QString time = farTime();
    QString typed = time;
    typed.replace(QLatin1Char(':'), QLatin1Char('.'));
    const QDBusMessage armed = call(QStringLiteral("Arm"), {typed, QStringLiteral("suspend")});
    EXPECT_EQ(armed.type(), QDBusMessage::ReplyMessage) << armed.errorMessage().toStdString();
    const QVariantMap armedState{{QStringLiteral("Armed"), true},
                                 {QStringLiteral("ShutdownTime"), time},
                                 {QStringLiteral("Action"), QStringLiteral("suspend")}};
    EXPECT_EQ(properties(), armedState);
    EXPECT_TRUE(m_window->waitForCaption("Sospendo alle " + time.toStdString(), 5s))
        << m_window->caption();

    EXPECT_EQ(call(QStringLiteral("Disarm")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(spinUntil([&] { return changes.received.size() >= 2; }));
    // Armed with its action, then disarmed: each change said once, with what changed.
    const std::vector<std::pair<QString, QVariantMap>> expected{
        {Interface,
         {{QStringLiteral("Armed"), true},
          {QStringLiteral("ShutdownTime"), time},
          {QStringLiteral("Action"), QStringLiteral("suspend")}}},
        {Interface,
         {{QStringLiteral("Armed"), false}, {QStringLiteral("ShutdownTime"), QString()}}},
    };
    spinFor(200);
    EXPECT_EQ(changes.received, expected);
    QVariantMap left = disarmed;
    left[QStringLiteral("Action")] = QStringLiteral("suspend");
    EXPECT_EQ(properties(), left);
}

} // namespace
} // namespace nuvra::test
