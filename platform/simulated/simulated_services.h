#pragma once

// Stand-ins for the services that act on the machine, for trying the program safely
// (nuvra --simulate): each key text, power-off request, program start and clock change is
// printed on stdout with a timestamp and a plain description instead of being performed.

#include "platform/clock.h"
#include "platform/key_typer.h"
#include "platform/program_starter.h"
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

class SimulatedKeyTyper : public KeyTyper {
public:
    explicit SimulatedKeyTyper(SimulationLog& log) : m_log(log) {}
    void typeKeys(const std::string& keyText, bool wait) override;

private:
    SimulationLog& m_log;
};

class SimulatedProgramStarter : public ProgramStarter {
public:
    explicit SimulatedProgramStarter(SimulationLog& log) : m_log(log) {}
    int startProgram(const std::string& commandLine, int windowStyle) override;

private:
    SimulationLog& m_log;
};

class SimulatedSystemTime : public SystemTimeSetter {
public:
    explicit SimulatedSystemTime(SimulationLog& log) : m_log(log) {}
    void setSystemTime(const std::string& text) override;

private:
    SimulationLog& m_log;
};

} // namespace nuvra
