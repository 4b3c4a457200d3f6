#pragma once

// Services that record what they are asked, with the virtual time of each request, instead of
// touching the machine. The wall clock is the virtual one; setting it moves the virtual clock.

#include "platform/runtime/handler_dispatch.h"
#include "platform/services/services.h"
#include "trace.h"
#include "virtual_time.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace nuvra::fake {

class FakeServices {
public:
    // Answers given from a notice run through `dispatch`, as the toolkit runs its handlers;
    // without one, through a dispatch of their own.
    FakeServices(VirtualTime& time, HandlerDispatch& dispatch);
    explicit FakeServices(VirtualTime& time) : FakeServices(time, m_ownDispatch) {}

    Services services();

    // Every key text, power-off request, clock change, settings write and box shown.
    Trace trace;
    std::vector<std::string> diagnostics;

    // Settings, keyed "app/section/key".
    std::map<std::string, std::string> settings;
    bool failSettingsWrites = false;
    bool failSettingsReads = false;

    // Answers for the input box, in order; an empty queue answers with the default text.
    std::deque<std::string> askAnswers;
    // What the user picks in the next lists shown, by the item's text; none, or a text not in
    // the list: Cancel. Each list shown is recorded as "choose" with its items.
    std::deque<std::string> chooseAnswers;
    // A refusal the system gives to any valid time, in Italian; none means the clock is set.
    std::optional<std::string> refuseSetTime;
    // A failure raised by the next key texts, to see how the stages carry on.
    std::optional<std::string> failKeys;
    // Runs once, inside the next wait for typed keys to be taken: what a slow display lets
    // happen meanwhile (a click, another start's call, the window closed).
    std::function<void()> whileKeysAwaited;
    // How the system answers a suspend or hibernate request, whether it can hibernate, and the
    // locks it lists.
    bool acceptSleep = true;
    bool hibernateAllowed = true;
    std::vector<Inhibitor> inhibitors;
    // Why the locks cannot be listed, when they cannot.
    std::optional<std::string> failInhibitors;

    // The notices about the armed switch-off, apart from the trace of what acts on the
    // machine: "armed" (the caption it announces), "warn" (title, a line break, the body, and
    // " (urgent)"), "withdraw", "disarmed".
    Trace notices;
    // The clock as the session sees it, and the requests it runs from other starts.
    struct SessionImpl : SingleInstance {
        ArmRequest arm;
        Handler disarm;
        Handler show;
        ClockState published;
        SessionClaim claimed = SessionClaim::Held;
        bool withdrawn = false;
        SessionClaim claim() const override { return claimed; }
        void withdraw() override { withdrawn = true; }
        void setRequests(ArmRequest armRequest, Handler disarmRequest,
                         Handler showRequest) override {
            arm = std::move(armRequest);
            disarm = std::move(disarmRequest);
            show = std::move(showRequest);
        }
        void publish(const ClockState& state) override { published = state; }
    } session;
    // Whether the session starts the program at login, as the system holds it; what makes
    // enable() and disable() fail, and what makes enabled() fail, each in the binding's words.
    // The trace records each change asked for: "login-start", "enable" or "disable".
    bool loginStartEnabled = false;
    std::optional<std::string> failLoginStartChange;
    std::optional<std::string> failLoginStartReading;
    // The user's running programs, as the platform would list them, and the numbers of other
    // users' processes; any other number is refused as not running.
    std::vector<RunningProgram> programs;
    std::vector<int> otherUsersPids;
    // The program `pid` ends now, in virtual time: it leaves the list, and a watch on it runs
    // its handler through the dispatch. False when no such program was running.
    bool endProgram(int pid);
    // The program watched, while a watch is on.
    std::optional<int> watchedPid() const { return m_programs.watched; }
    // The user's key and pointer input, in virtual time: the idle time is the virtual time
    // since the last input, which is the start of the test until a test says otherwise (a
    // negative time for a user already idle then).
    std::int64_t lastInputMs = 0;
    // The user touches a key or the pointer now.
    void simulateInput() { lastInputMs = m_time.elapsedMs(); }
    // Why the idle time cannot be known, when it cannot.
    std::optional<std::string> failIdle;
    // The virtual times the idle time was asked at: it is to be asked rarely, never polled.
    std::vector<std::int64_t> idleAskedAtMs;

    // The user answers the notice shown: "Disattiva", "Rimanda di 10 minuti", or a click on it.
    // False when no notice is there to answer.
    bool pressDisarmOnNotice();
    bool pressSnoozeOnNotice();
    bool clickNotice();

private:
    struct KeysImpl : KeyStrokeTyper {
        FakeServices* owner;
        void typeStrokes(const KeySequence& keys, bool wait) override;
    };
    struct PowerOffImpl : PowerControl {
        FakeServices* owner;
        void requestPowerOff() override;
        void requestReboot() override;
        void requestLogout() override;
        bool requestLock() override;
        bool requestSleep(ShutdownAction action) override;
        bool canHibernate() override { return owner->hibernateAllowed; }
        std::vector<Inhibitor> inhibitors() override;
    };
    struct SystemTimeImpl : SystemTimeSetter {
        FakeServices* owner;
        void setSystemTime(const TimeOfDay& time) override;
    };
    struct SettingsImpl : SettingsStore {
        FakeServices* owner;
        std::string readSetting(const std::string& app, const std::string& section,
                                const std::string& key) override;
        void writeSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) override;
    };
    struct DialogsImpl : Dialogs {
        FakeServices* owner;
        std::string askText(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) override;
        std::optional<std::size_t> chooseItem(const std::string& prompt, const std::string& title,
                                              const std::vector<std::string>& items) override;
        void showWarning(const std::string& text, const std::string& title) override;
    };
    struct LoginStartImpl : LoginStart {
        FakeServices* owner;
        bool enabled() override;
        void enable() override { owner->changeLoginStart(true); }
        void disable() override { owner->changeLoginStart(false); }
    };
    struct DiagnosticsImpl : Diagnostics {
        FakeServices* owner;
        void report(const std::string& line) override { owner->diagnostics.push_back(line); }
    };

    struct IdleImpl : IdleTime {
        FakeServices* owner;
        std::chrono::milliseconds idleFor() override;
    };

    struct NoticesImpl : ShutdownNotices {
        FakeServices* owner;
        Handler disarm;
        Handler snooze;
        Handler show;
        bool warningShown = false;
        void setResponses(Handler disarmResponse, Handler snoozeResponse,
                          Handler showResponse) override {
            disarm = std::move(disarmResponse);
            snooze = std::move(snoozeResponse);
            show = std::move(showResponse);
        }
        void armed(const std::string& caption, ShutdownAction action) override;
        void warn(const ShutdownWarning& warning) override;
        void withdrawWarning() override;
        void disarmed() override;
    };

    struct ProgramsImpl : ProgramWatch {
        FakeServices* owner;
        std::optional<int> watched;
        Handler onEnd;
        std::vector<RunningProgram> userPrograms() override { return owner->programs; }
        RunningProgram find(int pid) override;
        void watch(int pid, Handler handler) override;
        void stopWatching() override;
    };

    // Runs `response` as the user's answer to the notice shown, if one is.
    bool answerNotice(const Handler& response);
    void record(const std::string& kind, const std::string& text);
    void changeLoginStart(bool enabled);
    void recordNotice(const std::string& kind, const std::string& text);

    VirtualTime& m_time;
    VirtualWallClock m_clock{m_time};
    KeysImpl m_keys;
    PowerOffImpl m_powerOff;
    SystemTimeImpl m_systemTime;
    SettingsImpl m_settings;
    DialogsImpl m_dialogs;
    DiagnosticsImpl m_diagnostics;
    NoticesImpl m_notices;
    LoginStartImpl m_loginStart;
    ProgramsImpl m_programs;
    IdleImpl m_idle;
    std::ostringstream m_ownErrors;
    HandlerDispatch m_ownDispatch{m_ownErrors};
    HandlerDispatch& m_dispatch;
};

} // namespace nuvra::fake
