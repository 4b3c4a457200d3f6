#pragma once

// Stand-ins for the services that act on the machine, for trying the program safely
// (nuvra --simulate): each key text, power-off request and clock change is printed on stdout
// with a timestamp and a plain description instead of being performed.

#include "platform/clock.h"
#include "platform/key_typer.h"
#include "platform/power_off.h"
#include "platform/shutdown_notices.h"
#include "platform/system_time.h"

#include <ostream>
#include <string>

namespace nuvra {

class SimulationLog {
public:
    SimulationLog(const Clock& clock, std::ostream& out) : m_clock(clock), m_out(out) {}
    void print(const std::string& what);

private:
    const Clock& m_clock;
    std::ostream& m_out;
};

class SimulatedKeyTyper : public KeyStrokeTyper {
public:
    explicit SimulatedKeyTyper(SimulationLog& log) : m_log(log) {}
    void typeStrokes(const KeySequence& keys, bool wait) override;

private:
    SimulationLog& m_log;
};

class SimulatedPowerOff : public PowerOff {
public:
    explicit SimulatedPowerOff(SimulationLog& log) : m_log(log) {}
    void requestPowerOff() override;

private:
    SimulationLog& m_log;
};

class SimulatedSystemTime : public SystemTimeSetter {
public:
    explicit SimulatedSystemTime(SimulationLog& log) : m_log(log) {}
    void setSystemTime(const TimeOfDay& time) override;

private:
    SimulationLog& m_log;
};

// The warnings are shown on the desktop as usual, and printed too, so that a simulated evening
// shows when each came.
class SimulatedNotices : public ShutdownNotices {
public:
    SimulatedNotices(SimulationLog& log, ShutdownNotices& shown) : m_log(log), m_shown(shown) {}
    void setResponses(Handler disarm, Handler show) override {
        m_shown.setResponses(std::move(disarm), std::move(show));
    }
    void armed(const std::string& shutdownTime) override { m_shown.armed(shutdownTime); }
    void warn(const ShutdownWarning& warning) override;
    void withdrawWarning() override;
    void disarmed() override { m_shown.disarmed(); }

private:
    SimulationLog& m_log;
    ShutdownNotices& m_shown;
};

} // namespace nuvra
