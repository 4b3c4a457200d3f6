#pragma once

// Stand-ins for the services that act on the machine, for trying the program safely
// (nuvra --simulate): each key text, power-off request and clock change is printed on stdout
// with a timestamp and a plain description instead of being performed.

#include "platform/clock.h"
#include "platform/key_typer.h"
#include "platform/power_off.h"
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

} // namespace nuvra
