#pragma once

// One clock per user session on the session bus: the running clock owns io.github.nuvra.Nuvra
// (a simulated one io.github.nuvra.Nuvra.Simulated) and offers the io.github.nuvra.Nuvra1
// interface at /io/github/nuvra/Nuvra; another start of the program calls it. The session bus
// lets only the same user call it: nothing else is checked.

#include "platform/runtime/handler_dispatch.h"
#include "platform/services/diagnostics.h"
#include "platform/services/single_instance.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace nuvra {

inline constexpr const char* ClockBusName = "io.github.nuvra.Nuvra";
inline constexpr const char* SimulatedClockBusName = "io.github.nuvra.Nuvra.Simulated";
inline const char* clockBusName(ClockKind kind) {
    return kind == ClockKind::Simulated ? SimulatedClockBusName : ClockBusName;
}
inline constexpr const char* ClockObjectPath = "/io/github/nuvra/Nuvra";
inline constexpr const char* ClockInterface = "io.github.nuvra.Nuvra1";
// The error an Arm refused for its time or action answers with; its message is the refusal.
inline constexpr const char* ClockRefusedError = "io.github.nuvra.Nuvra1.Error.Refused";

class DBusSingleInstance : public QObject, protected QDBusContext, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.nuvra.Nuvra1")
    Q_PROPERTY(bool Armed READ armed)
    Q_PROPERTY(QString ShutdownTime READ shutdownTime)
    Q_PROPERTY(QString Action READ action)
    Q_PROPERTY(bool Daily READ daily)
    Q_PROPERTY(int ProgramPid READ programPid)
    Q_PROPERTY(QString ProgramName READ programName)
    Q_PROPERTY(int IdleMinutes READ idleMinutes)
    // 2 since the daily time, a program's end and inactivity came; 1 had Arm, Disarm, Show and
    // Armed, ShutdownTime, Action, which keep their meaning.
    Q_PROPERTY(uint Version READ version CONSTANT)

public:
    // Asks for the name of `kind` on `bus`, without waiting in the bus's queue for it: claim()
    // then says whether this clock is the session's. A bus that is not there is passed over in
    // silence, a name that cannot be asked for is reported.
    DBusSingleInstance(HandlerDispatch& dispatch, Diagnostics& diagnostics, QDBusConnection bus,
                       ClockKind kind = ClockKind::Real);
    ~DBusSingleInstance() override;

    SessionClaim claim() const override { return m_claim; }
    void setRequests(ArmRequest arm, Handler disarm, Handler show) override;
    void publish(const ClockState& state) override;
    void withdraw() override;

    bool armed() const { return m_state.armed; }
    QString shutdownTime() const { return QString::fromStdString(m_state.shutdownTime); }
    QString action() const { return QString::fromLatin1(storedActionName(m_state.action)); }
    bool daily() const { return m_state.daily; }
    int programPid() const { return m_state.programPid; }
    QString programName() const { return QString::fromStdString(m_state.programName); }
    int idleMinutes() const { return m_state.idleMinutes; }
    uint version() const { return 2; }

public slots:
    void Arm(const QString& time, const QString& action);
    // As Arm, the time kept and armed again every day.
    void ArmDaily(const QString& time, const QString& action);
    // Armed for the end of `program`, its process number or its name.
    void ArmAfterProgram(const QString& program, const QString& action);
    // Armed for `minutes` without key or pointer input.
    void ArmAfterIdle(const QString& minutes, const QString& action);
    void Disarm();
    void Show();

private:
    // Runs `request` as a window handler and answers the call when it has run: at once, or once
    // the handler running now has ended.
    void answerWhenRun(const std::string& name,
                       std::function<std::optional<std::string>()> request);
    // A request that is done or fails, nothing more; refused once the clock has let go of it.
    void answerWhenRun(const Handler& handler);
    void arm(const QString& what, const QString& action, ArmKind kind);

    HandlerDispatch& m_dispatch;
    QDBusConnection m_bus;
    QString m_name;
    SessionClaim m_claim = SessionClaim::Unavailable;
    bool m_registered = false;
    ArmRequest m_arm;
    Handler m_disarm;
    Handler m_show;
    ClockState m_state;
};

} // namespace nuvra
