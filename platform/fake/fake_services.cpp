/*
 * Provides fake platform services for tests. Each service interface is a small struct with an
 * owner pointer back to FakeServices, which holds the public settings a test controls (failures,
 * queued answers, settings, running programs) and the traces it reads back. Requests are recorded
 * with the virtual time of the moment: trace holds what acts on the machine, and notices holds the
 * shutdown notices. Notice answers and program ends run their handlers through the dispatch given
 * at construction.
 */
#include "fake_services.h"

#include "core/italian_texts.h"
#include "core/time_text.h"
#include "platform/services/platform_error.h"

#include <algorithm>
#include <utility>

namespace nuvra::fake {

FakeServices::FakeServices(VirtualTime& time, HandlerDispatch& dispatch)
    : m_time(time), m_dispatch(dispatch) {
    // Every Impl dereferences owner without a check, so all of them are wired here before
    // services() hands them out. The session and the wall clock take no owner.
    m_keys.owner = m_powerOff.owner = m_systemTime.owner = this;
    m_settings.owner = m_dialogs.owner = m_diagnostics.owner = m_notices.owner = this;
    m_loginStart.owner = this;
    m_programs.owner = this;
    m_idle.owner = this;
}

Services FakeServices::services() {
    return {m_clock,       m_keys,    m_powerOff, m_systemTime, m_settings, m_dialogs,
            m_diagnostics, m_notices, session,    m_loginStart, m_programs, m_idle};
}

void FakeServices::record(const std::string& kind, const std::string& text) {
    trace.push_back({m_time.elapsedMs(), kind, text});
}

void FakeServices::recordNotice(const std::string& kind, const std::string& text) {
    notices.push_back({m_time.elapsedMs(), kind, text});
}

bool FakeServices::answerNotice(const Handler& response) {
    // An answer only runs while a warning is shown. warn sets the flag and withdrawWarning or
    // disarmed clears it, so a notice that is only armed cannot be answered.
    if (!m_notices.warningShown)
        return false;
    m_dispatch.run(response);
    return true;
}

bool FakeServices::pressDisarmOnNotice() {
    return answerNotice(m_notices.disarm);
}

bool FakeServices::pressSnoozeOnNotice() {
    return answerNotice(m_notices.snooze);
}

bool FakeServices::clickNotice() {
    return answerNotice(m_notices.show);
}

bool FakeServices::endProgram(int pid) {
    const auto running = std::find_if(programs.begin(), programs.end(),
                                      [pid](const RunningProgram& p) { return p.pid == pid; });
    if (running == programs.end())
        return false;
    programs.erase(running);
    if (m_programs.watched == pid) {
        m_programs.watched.reset();
        // The watch is reset and onEnd is emptied before the handler runs. A handler that starts a
        // new watch therefore keeps it.
        m_dispatch.run(std::exchange(m_programs.onEnd, {}));
    }
    return true;
}

RunningProgram FakeServices::ProgramsImpl::find(int pid) {
    // The user's own programs are searched first, so a pid in both lists counts as the user's. A
    // pid in neither list is reported as not running.
    for (const RunningProgram& program : owner->programs)
        if (program.pid == pid)
            return program;
    const auto& others = owner->otherUsersPids;
    if (std::find(others.begin(), others.end(), pid) != others.end())
        throw PlatformError(text::programOfAnotherUser(pid, ""));
    throw PlatformError(text::programNotRunning(pid));
}

void FakeServices::ProgramsImpl::watch(int pid, Handler handler) {
    // Stopping the old watch first means that a pid rejected by find leaves no watch at all.
    stopWatching();
    find(pid);
    watched = pid;
    onEnd = std::move(handler);
}

void FakeServices::ProgramsImpl::stopWatching() {
    watched.reset();
    onEnd = {};
}

void FakeServices::NoticesImpl::armed(const std::string& caption, ShutdownAction) {
    owner->recordNotice("armed", caption);
}

void FakeServices::NoticesImpl::warn(const ShutdownWarning& warning) {
    warningShown = true;
    owner->recordNotice("warn",
                        warning.title + "\n" + warning.body + (warning.urgent ? " (urgent)" : ""));
}

void FakeServices::NoticesImpl::withdrawWarning() {
    warningShown = false;
    owner->recordNotice("withdraw", "");
}

void FakeServices::NoticesImpl::disarmed() {
    warningShown = false;
    owner->recordNotice("disarmed", "");
}

std::chrono::milliseconds FakeServices::IdleImpl::idleFor() {
    const std::int64_t now = owner->m_time.elapsedMs();
    // Every call is logged, failed or not, so a test can count how often idle time is asked. With
    // now at 5000 and lastInputMs at -60000, the result is 65000 ms. A lastInputMs later than now
    // is clamped to 0.
    owner->idleAskedAtMs.push_back(now);
    if (owner->failIdle)
        throw PlatformError(*owner->failIdle);
    return std::chrono::milliseconds(std::max<std::int64_t>(0, now - owner->lastInputMs));
}

void FakeServices::KeysImpl::typeStrokes(const KeySequence& keys, bool wait) {
    // A failure throws before anything is recorded. whileKeysAwaited is emptied before it is
    // called, so it runs only once, even if it types keys again.
    if (owner->failKeys)
        throw PlatformError(*owner->failKeys);
    owner->record(wait ? "keys" : "keys-nowait", keys.text);
    if (wait && owner->whileKeysAwaited)
        std::exchange(owner->whileKeysAwaited, nullptr)();
}

void FakeServices::PowerOffImpl::requestPowerOff() {
    owner->record("power-off", "");
}

void FakeServices::PowerOffImpl::requestReboot() {
    owner->record("reboot", "");
}

void FakeServices::PowerOffImpl::requestLogout() {
    owner->record("logout", "");
}

bool FakeServices::PowerOffImpl::requestLock() {
    owner->record("lock", owner->acceptSleep ? "accepted" : "refused");
    return owner->acceptSleep;
}

// The trace entry is named after the action, and the answer comes from the same acceptSleep flag
// that requestLock uses.
bool FakeServices::PowerOffImpl::requestSleep(ShutdownAction action) {
    owner->record(storedActionName(action), owner->acceptSleep ? "accepted" : "refused");
    return owner->acceptSleep;
}

std::vector<Inhibitor> FakeServices::PowerOffImpl::inhibitors() {
    if (owner->failInhibitors)
        throw PlatformError(*owner->failInhibitors);
    return owner->inhibitors;
}

void FakeServices::SystemTimeImpl::setSystemTime(const TimeOfDay& time) {
    if (owner->refuseSetTime)
        throw SetTimeRefused(*owner->refuseSetTime);
    // Only the time of day changes. Setting 14:05:30 at 09:12:45.678 gives 14:05:30.000 on the
    // same date.
    LocalDateTime now = owner->m_time.wallClock();
    now.hour = time.hour;
    now.minute = time.minute;
    now.second = time.second;
    now.millisecond = 0;
    owner->m_time.setWallClock(now);
    owner->record("set-time", timeText(time));
}

std::string FakeServices::SettingsImpl::readSetting(const std::string& app,
                                                    const std::string& section,
                                                    const std::string& key) {
    if (owner->failSettingsReads)
        throw PlatformError("the settings file has a line that cannot be read");
    // For ("app", "sec", "k") the lookup key is "app/sec/k". A missing key reads as an empty
    // string, not an error.
    const auto it = owner->settings.find(app + "/" + section + "/" + key);
    return it == owner->settings.end() ? std::string() : it->second;
}

void FakeServices::SettingsImpl::writeSetting(const std::string& app, const std::string& section,
                                              const std::string& key, const std::string& value) {
    if (owner->failSettingsWrites)
        throw PlatformError("cannot write the settings file: read-only");
    // A refused write throws before storing or recording anything.
    owner->settings[app + "/" + section + "/" + key] = value;
    owner->record("write-setting", app + "/" + section + "/" + key + "=" + value);
}

bool FakeServices::LoginStartImpl::enabled() {
    if (owner->failLoginStartReading)
        throw PlatformError(*owner->failLoginStartReading);
    return owner->loginStartEnabled;
}

void FakeServices::changeLoginStart(bool enabled) {
    // Each change asked for is recorded before the failure check. The trace therefore shows
    // attempts that throw, and those leave loginStartEnabled unchanged.
    record("login-start", enabled ? "enable" : "disable");
    if (failLoginStartChange)
        throw PlatformError(*failLoginStartChange);
    loginStartEnabled = enabled;
}

std::string FakeServices::DialogsImpl::askText(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
    // Each box is recorded whether or not an answer is queued, and queued answers are used one per
    // box, in order.
    owner->record("ask", title + ": " + prompt + " [" + defaultText + "]");
    if (owner->askAnswers.empty())
        return defaultText;
    std::string answer = owner->askAnswers.front();
    owner->askAnswers.pop_front();
    return answer;
}

std::optional<std::size_t>
FakeServices::DialogsImpl::chooseItem(const std::string& prompt, const std::string& title,
                                      const std::vector<std::string>& items) {
    std::string shown = title + ": " + prompt;
    for (const std::string& item : items)
        shown += " [" + item + "]";
    owner->record("choose", shown);
    if (owner->chooseAnswers.empty())
        return std::nullopt;
    const std::string answer = owner->chooseAnswers.front();
    owner->chooseAnswers.pop_front();
    // The queued answer is used up even when it matches no item, and then the result is Cancel.
    // When items repeat, the first matching index wins.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == answer)
            return i;
    return std::nullopt;
}

void FakeServices::DialogsImpl::showWarning(const std::string& text, const std::string& title) {
    owner->record("message", title + ": " + text);
}

} // namespace nuvra::fake
