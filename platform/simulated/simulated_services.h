#pragma once

// Stand-ins for the services that act on the machine, for trying the program safely
// (nuvra --simulate): each key text, power-off, restart, suspend or hibernate request, clock
// change and start at login asked for is printed on stdout with a timestamp and a plain
// description instead of being performed.

#include "platform/services/services.h"

#include <functional>
#include <string>
#include <utility>

namespace nuvra {

// Registers nothing with the session: says what it would do, and keeps the answer for the menu's
// check mark, so that a simulated clock never changes how the real one starts.
class SimulatedLoginStart : public LoginStart {
public:
    explicit SimulatedLoginStart(std::function<void(const std::string&)> print)
        : m_print(std::move(print)) {}
    bool enabled() override { return m_enabled; }
    void enable() override;
    void disable() override;

private:
    std::function<void(const std::string&)> m_print;
    bool m_enabled = false;
};

// The warnings are shown on the desktop as usual, and printed too, so that a simulated evening
// shows when each came.
class SimulatedMachine : public KeyStrokeTyper,
                         public PowerControl,
                         public SystemTimeSetter,
                         public ShutdownNotices {
public:
    // What `keyRoute` says follows each key text printed: the way the keys would take, where
    // there is a choice.
    SimulatedMachine(Clock& clock, ShutdownNotices& shown,
                     std::function<std::string(const KeySequence&)> keyRoute = nullptr)
        : m_clock(clock), m_shown(shown), m_keyRoute(std::move(keyRoute)) {}
    // A platform's services, with this machine in place of the one they would act on. The
    // programs and the idle time are the platform's own: they only watch and read.
    Services services(SettingsStore& settings, Dialogs& dialogs, Diagnostics& diagnostics,
                      SingleInstance& session, ProgramWatch& programs, IdleTime& idle) {
        return {m_clock,     *this, *this,   *this,        settings, dialogs,
                diagnostics, *this, session, m_loginStart, programs, idle};
    }

    void typeStrokes(const KeySequence& keys, bool wait) override;
    void requestPowerOff() override;
    void requestReboot() override;
    void requestLogout() override;
    // Taken, as a desktop that can would.
    bool requestLock() override;
    // Taken, as a machine that can would: the clock is seen disarming.
    bool requestSleep(ShutdownAction action) override;
    bool canHibernate() override { return true; }
    void setSystemTime(const TimeOfDay& time) override;
    void setResponses(Handler disarm, Handler snooze, Handler show) override {
        m_shown.setResponses(std::move(disarm), std::move(snooze), std::move(show));
    }
    void armed(const std::string& caption, ShutdownAction action) override {
        m_shown.armed(caption, action);
    }
    void warn(const ShutdownWarning& warning) override;
    void withdrawWarning() override;
    void disarmed() override { m_shown.disarmed(); }

private:
    void print(const std::string& what);

    Clock& m_clock;
    ShutdownNotices& m_shown;
    std::function<std::string(const KeySequence&)> m_keyRoute;
    SimulatedLoginStart m_loginStart{[this](const std::string& what) { print(what); }};
};

} // namespace nuvra
