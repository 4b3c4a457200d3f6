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
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTime>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <map>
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
    void startClock(const QStringList& arguments = {}, const QStringList& environment = {}) {
        ASSERT_TRUE(m_home.failure().empty()) << m_home.failure();
        Launch launch;
        launch.arguments = arguments;
        launch.environment = environment;
        m_clock.emplace(m_home, launch);
        ASSERT_TRUE(m_clock->failure().empty()) << m_clock->failure();
        ASSERT_TRUE(spinUntil([] { return sessionNameIsOwned(BusName); }))
            << "nuvra does not own " << BusName.toStdString() << "\n"
            << m_clock->outputs();
        // Found by the caption it starts with: an armed start's already announces the time.
        if (arguments.isEmpty()) {
            m_window = WindowDriver::waitFor(m_clock->pid(), 10s);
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
    std::optional<WindowDriver> m_window;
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

// Armed from the command line for the end of a program of the user's: the running clock watches
// it through the kernel, and its end brings the one-minute warning at once.
TEST_F(SessionClock, ArmedForAProgramsEndItWarnsAsSoonAsItEnds) {
    auto notifications = StandIn::notifications();
    ASSERT_TRUE(notifications->failure().empty()) << notifications->failure();
    ASSERT_NO_FATAL_FAILURE(startClock());
    QProcess program;
    program.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(program.waitForStarted());
    const QString pid = QString::number(program.processId());

    const Answer armed = runNuvra(
        {QStringLiteral("--after"), pid, QStringLiteral("--action"), QStringLiteral("lock")});
    EXPECT_EQ(armed.status, 0) << armed.error;
    const std::string caption =
        "Blocco lo schermo quando termina sleep (" + pid.toStdString() + ")";
    EXPECT_TRUE(m_window->waitForCaption(caption, 5s)) << m_window->caption();
    const Answer status = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(status.output, caption + "\n");
    EXPECT_TRUE(notifications->calls().empty()) << "no warning while it runs";

    program.kill();
    ASSERT_TRUE(program.waitForFinished());
    const long long endedMs = realtimeMs();
    const auto calls = notifications->waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u) << m_clock->outputs();
    EXPECT_EQ(calls[0].method, "org.freedesktop.Notifications.Notify");
    EXPECT_LT(calls[0].realtimeMs - endedMs, 2000) << "the end was seen late";

    // No program, or one that does not run, is refused and changes nothing.
    for (const char* refused : {"0", "999999999"}) {
        const Answer answer = runNuvra({QStringLiteral("--after"), QString::fromLatin1(refused)});
        EXPECT_EQ(answer.status, 2) << refused;
    }
    EXPECT_EQ(runNuvra({QStringLiteral("--cancel")}).status, 0);
}

TEST_F(SessionClock, ArmedForInactivityItAsksTheDesktopAndWarnsOnceTheMinutesHavePassed) {
    auto notifications = StandIn::notifications();
    ASSERT_TRUE(notifications->failure().empty()) << notifications->failure();
    // GNOME's count of the idle time: nobody has touched anything for an hour.
    auto monitor = StandIn::idleMonitor(QStringLiteral("gnome"), QStringLiteral("3600000"));
    ASSERT_TRUE(monitor->failure().empty()) << monitor->failure();
    // A Wayland session's clock asks the desktop, not the X server; its window stays on the
    // private X display.
    ASSERT_NO_FATAL_FAILURE(startClock(
        {}, {QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("QT_QPA_PLATFORM=xcb")}));

    const Answer armed = runNuvra({QStringLiteral("--idle"), QStringLiteral("1"),
                                   QStringLiteral("--action"), QStringLiteral("lock")});
    EXPECT_EQ(armed.status, 0) << armed.error;
    const std::string caption = "Blocco lo schermo dopo 1 minuto di inattività";
    EXPECT_TRUE(m_window->waitForCaption(caption, 5s)) << m_window->caption();
    EXPECT_EQ(runNuvra({QStringLiteral("--status")}).output, caption + "\n");

    // The hour is past the minute asked for: the last minute's warning comes at once.
    const auto warnings = notifications->waitForCalls(1);
    ASSERT_EQ(warnings.size(), 1u) << m_clock->outputs();
    EXPECT_EQ(warnings[0].method, "org.freedesktop.Notifications.Notify");
    const auto asked = monitor->calls();
    ASSERT_FALSE(asked.empty()) << m_clock->outputs();
    EXPECT_EQ(asked[0].method, "org.gnome.Mutter.IdleMonitor.GetIdletime");
    EXPECT_LE(asked[0].realtimeMs, warnings[0].realtimeMs);

    EXPECT_EQ(runNuvra({QStringLiteral("--cancel")}).status, 0);
    EXPECT_EQ(runNuvra({QStringLiteral("--status")}).status, 1) << "still armed";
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
                               {QStringLiteral("Action"), QStringLiteral("poweroff")},
                               {QStringLiteral("Daily"), false},
                               {QStringLiteral("ProgramPid"), 0},
                               {QStringLiteral("ProgramName"), QString()},
                               {QStringLiteral("IdleMinutes"), 0},
                               {QStringLiteral("Version"), 2u}};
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
              "azione sconosciuta: halt (poweroff, reboot, suspend, hibernate, logout o lock)");

    // Written back as the clock shows it, as the box does.
    const QString time = farTime();
    QString typed = time;
    typed.replace(QLatin1Char(':'), QLatin1Char('.'));
    const QDBusMessage armed = call(QStringLiteral("Arm"), {typed, QStringLiteral("suspend")});
    EXPECT_EQ(armed.type(), QDBusMessage::ReplyMessage) << armed.errorMessage().toStdString();
    const QVariantMap armedState{{QStringLiteral("Armed"), true},
                                 {QStringLiteral("ShutdownTime"), time},
                                 {QStringLiteral("Action"), QStringLiteral("suspend")},
                                 {QStringLiteral("Daily"), false},
                                 {QStringLiteral("ProgramPid"), 0},
                                 {QStringLiteral("ProgramName"), QString()},
                                 {QStringLiteral("IdleMinutes"), 0},
                                 {QStringLiteral("Version"), 2u}};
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

    // Every day: a time of day only, and said so.
    const QDBusMessage countdown =
        call(QStringLiteral("ArmDaily"), {QStringLiteral("+30"), QStringLiteral("lock")});
    EXPECT_EQ(countdown.errorName().toStdString(), "io.github.nuvra.Nuvra1.Error.Refused");
    EXPECT_EQ(call(QStringLiteral("ArmDaily"), {time, QStringLiteral("lock")}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(properties().value(QStringLiteral("Daily")), true);
    EXPECT_TRUE(
        m_window->waitForCaption("Blocco lo schermo ogni giorno alle " + time.toStdString(), 5s))
        << m_window->caption();
}

// Two starts at the same moment: the session's name goes to one, and the other hands its request
// over to it and ends; both requests reach the one clock.
TEST_F(SessionClock, TwoStartsAtTheSameMomentLeaveOneClockThatBothReach) {
    const QString time = farTime();
    for (const bool armedFirst : {false, true}) {
        SCOPED_TRACE(armedFirst ? "the arming start first" : "the plain start first");
        Launch plain;
        Launch arming;
        arming.arguments = {QStringLiteral("--at"), time};
        std::optional<NuvraProcess> first, second;
        first.emplace(m_home, armedFirst ? arming : plain);
        second.emplace(m_home, armedFirst ? plain : arming);
        ASSERT_TRUE(first->failure().empty() && second->failure().empty())
            << first->failure() << second->failure();
        ASSERT_TRUE(spinUntil([&] { return first->waitForExit(0ms) || second->waitForExit(0ms); }))
            << "neither start handed over\n"
            << first->outputs() << second->outputs();
        NuvraProcess& ended = first->waitForExit(0ms) ? *first : *second;
        NuvraProcess& clock = first->waitForExit(0ms) ? *second : *first;
        EXPECT_EQ(ended.exitCode(), 0) << ended.outputs();
        EXPECT_EQ(ended.standardError(), "");
        spinFor(500);
        EXPECT_FALSE(clock.waitForExit(0ms)) << "no clock is left\n" << clock.outputs();
        const Answer status = runNuvra({QStringLiteral("--status")});
        EXPECT_EQ(status.status, 0);
        EXPECT_EQ(status.output, "Spengo alle " + time.toStdString() + "\n");
        clock.terminate();
        ASSERT_TRUE(clock.waitForExit(10s));
        ASSERT_TRUE(spinUntil([] { return !sessionNameIsOwned(BusName); }));
    }
}

// A simulated clock holds a name of its own: a real start never reaches it, nor it a real clock.
TEST_F(SessionClock, ASimulatedClockAndARealOneNeverReachEachOther) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    const QString time = farTime();
    const std::string realCaption = "Spengo alle " + time.toStdString();
    ASSERT_EQ(runNuvra({QStringLiteral("--at"), time}).status, 0);
    ASSERT_TRUE(m_window->waitForCaption(realCaption, 5s)) << m_window->caption();

    Answer simulated = runNuvra({QStringLiteral("--simulate"), QStringLiteral("--status")});
    EXPECT_EQ(simulated.status, 1);
    EXPECT_EQ(simulated.output, "Nessuno spegnimento programmato\n");
    simulated = runNuvra({QStringLiteral("--simulate"), QStringLiteral("--cancel")});
    EXPECT_EQ(simulated.status, 0);
    EXPECT_EQ(simulated.output, "Nuvra non è in esecuzione\n");
    EXPECT_EQ(m_window->caption(), realCaption);

    // A simulated clock of its own, armed for another time.
    const QString other = QTime::currentTime().addSecs(7 * 3600).toString(QStringLiteral("HH:mm"));
    ScratchHome simulatedHome;
    Launch launch;
    launch.arguments = {QStringLiteral("--simulate"), QStringLiteral("--at"), other};
    NuvraProcess simulatedClock(simulatedHome, launch);
    ASSERT_TRUE(spinUntil([] {
        return sessionNameIsOwned(QStringLiteral("io.github.nuvra.Nuvra.Simulated"));
    })) << simulatedClock.outputs();
    simulated = runNuvra({QStringLiteral("--simulate"), QStringLiteral("--status")});
    EXPECT_EQ(simulated.output, "Spengo alle " + other.toStdString() + "\n");
    EXPECT_EQ(runNuvra({QStringLiteral("--status")}).output, realCaption + "\n");
    EXPECT_EQ(runNuvra({QStringLiteral("--cancel")}).status, 0);
    simulated = runNuvra({QStringLiteral("--simulate"), QStringLiteral("--status")});
    EXPECT_EQ(simulated.output, "Spengo alle " + other.toStdString() + "\n")
        << "the real --cancel reached the simulated clock";
}

// Arm calls that can never arm, by the thousand: each is refused to its caller alone, no box
// opens in the clock, and the clock lives on as it was, its memory as before.
TEST_F(SessionClock, ThousandsOfRefusedArmCallsLeaveTheClockAsItWas) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    const auto residentKb = [this] {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_clock->pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1LL;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1LL;
    };
    const QList<QStringList> refused = {
        {QStringLiteral(" 22:00 x"), QString()},
        {QStringLiteral("25:00"), QString()},
        {QStringLiteral("   +6O"), QString()},
        {QString(61440, QLatin1Char('1')), QString()},
        {QStringLiteral("22:00"), QStringLiteral("halt")},
        {QStringLiteral("\u202e22:00"), QString()},
    };
    // A hundred at a time in flight, as a busy caller would keep them.
    std::map<std::string, int> otherAnswers;
    const auto callAll = [&](int count) {
        int refusedCount = 0;
        for (int sent = 0; sent < count;) {
            std::vector<QDBusPendingCall> calls;
            for (; sent < count && calls.size() < 100; ++sent) {
                const QStringList& args = refused[sent % refused.size()];
                QDBusMessage message = QDBusMessage::createMethodCall(
                    BusName, ObjectPath, Interface, QStringLiteral("Arm"));
                message << args[0] << args[1];
                calls.push_back(QDBusConnection::sessionBus().asyncCall(message, 20000));
            }
            for (QDBusPendingCall& call : calls) {
                call.waitForFinished();
                if (call.isError() &&
                    call.error().name() == QStringLiteral("io.github.nuvra.Nuvra1.Error.Refused"))
                    ++refusedCount;
                else
                    ++otherAnswers[call.error().name().toStdString() + ": " +
                                   call.error().message().toStdString()];
            }
        }
        return refusedCount;
    };
    // Settled first: what the first bursts make once (the buffers for the longest messages, the
    // allocator's pools) is not counted; it stays the same over later thousands.
    EXPECT_EQ(callAll(6000), 6000);
    const long long before = residentKb();
    EXPECT_EQ(callAll(3000), 3000);
    for (const auto& [answer, times] : otherAnswers)
        ADD_FAILURE() << times << " times: " << answer;
    const long long after = residentKb();
    // Built with AddressSanitizer, freed memory is held back on purpose, and its leak check at
    // the end says what this would.
    if (!qEnvironmentVariableIsSet("ASAN_OPTIONS")) {
        EXPECT_LT(after - before, 1024) << before << " kB before, " << after << " kB after";
    }
    EXPECT_TRUE(shownWindows(m_clock->pid(), BoxTitle).empty()) << "a box opened in the clock";
    EXPECT_FALSE(m_clock->waitForExit(0ms)) << m_clock->outputs();
    const Answer status = runNuvra({QStringLiteral("--status")});
    EXPECT_EQ(status.status, 1);
    EXPECT_EQ(status.output, "Nessuno spegnimento programmato\n");
}

// What the exit status says when no clock can be asked: 4 without a session bus, 3 when the
// clock that holds the name does not answer. The line is Italian, with the bus's own reason.
TEST_F(SessionClock, TheExitStatusSaysWhyNoClockCouldBeAsked) {
    ScratchHome home;
    Launch launch;
    launch.arguments = {QStringLiteral("--cancel")};
    launch.environment = {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")};
    NuvraProcess noBus(home, launch);
    ASSERT_TRUE(noBus.waitForExit(10s)) << noBus.outputs();
    EXPECT_EQ(noBus.exitCode(), 4) << noBus.outputs();
    EXPECT_EQ(noBus.standardOutput(), "");
    const QString noBusName = QStringLiteral("nuvra-test-no-bus");
    const std::string busReason =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), noBusName)
            .lastError()
            .message()
            .toStdString();
    QDBusConnection::disconnectFromBus(noBusName);
    EXPECT_EQ(noBus.standardError(),
              "nuvra: nessun bus di sessione, impossibile cercare un Nuvra in esecuzione: " +
                  busReason + "\n");

    // This test holds the clock's name, with no clock behind it.
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(BusName));
    launch.environment.clear();
    launch.arguments = {QStringLiteral("--status")};
    NuvraProcess unanswered(home, launch);
    EXPECT_TRUE(spinUntil([&] { return unanswered.waitForExit(0ms); })) << unanswered.outputs();
    QDBusConnection::sessionBus().unregisterService(BusName);
    EXPECT_EQ(unanswered.exitCode(), 3) << unanswered.outputs();
    EXPECT_TRUE(unanswered.standardError().starts_with(
        "nuvra: impossibile raggiungere il Nuvra in esecuzione: org.freedesktop.DBus.Error."))
        << unanswered.standardError();
}

} // namespace
} // namespace nuvra::test
