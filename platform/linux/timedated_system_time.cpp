#include "timedated_system_time.h"
#include "core/italian_texts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <ctime>
#include <string_view>

namespace nuvra {

namespace {

constexpr const char* Service = "org.freedesktop.timedate1";
constexpr const char* Path = "/org/freedesktop/timedate1";
constexpr const char* Interface = "org.freedesktop.timedate1";

// What the errors timedated, polkit, the bus or Qt may give mean to the user. A name ending in
// "." stands for every name it begins.
struct Refusal {
    std::string_view errorName;
    const char* reason;
};
constexpr Refusal Refusals[] = {
    {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", text::AutomaticSyncReason},
    {"org.freedesktop.DBus.Error.AccessDenied", text::PermissionDeniedReason},
    {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", text::PermissionDeniedReason},
    {"org.freedesktop.DBus.Error.AuthFailed", text::PermissionDeniedReason},
    {"org.freedesktop.PolicyKit1.Error.", text::PermissionDeniedReason},
    {"org.freedesktop.DBus.Error.ServiceUnknown", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.NameHasNoOwner", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.NoReply", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.Timeout", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.TimedOut", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.Disconnected", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.NoServer", text::ServiceUnavailableReason},
    {"org.freedesktop.DBus.Error.Spawn.", text::ServiceUnavailableReason},
    {"org.freedesktop.systemd1.", text::ServiceUnavailableReason},
};

bool matches(std::string_view pattern, std::string_view name) {
    if (!pattern.empty() && pattern.back() == '.')
        return name.substr(0, pattern.size()) == pattern;
    return name == pattern;
}

constexpr const char* NoReplyError = "org.freedesktop.DBus.Error.NoReply";
constexpr const char* DisconnectedError = "org.freedesktop.DBus.Error.Disconnected";

} // namespace

std::string setTimeRefusalReason(const std::string& errorName, const std::string& errorMessage) {
    for (const Refusal& refusal : Refusals) {
        if (matches(refusal.errorName, errorName))
            return refusal.reason;
    }
    return text::OtherRefusalReason + (errorMessage.empty() ? errorName : errorMessage);
}

CivilDate localToday() {
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::int64_t localTimeUsec(const CivilDate& date, const TimeOfDay& time) {
    // localtime_r does not look at TZ again by itself; a zone changed since the last call
    // (by the user, or by a test) must count.
    tzset();
    const auto offsetAt = [](std::int64_t utcSeconds) -> std::int64_t {
        const std::time_t instant = static_cast<std::time_t>(utcSeconds);
        std::tm parts{};
        localtime_r(&instant, &parts);
        return parts.tm_gmtoff;
    };
    const std::int64_t wall =
        civilSeconds(date.year, date.month, date.day, time.hour, time.minute, time.second);
    return localToUtcSeconds(wall, offsetAt) * 1'000'000;
}

TimedatedSystemTime::TimedatedSystemTime(std::chrono::milliseconds answerLimit,
                                         std::function<CivilDate()> today, QDBusConnection bus)
    : m_answerLimit(answerLimit), m_today(std::move(today)), m_bus(std::move(bus)) {}

void TimedatedSystemTime::setSystemTime(const TimeOfDay& time) {
    if (m_waiting)
        throw SetTimeRefused(text::RequestStillPendingReason);
    if (!m_bus.isConnected())
        throw SetTimeRefused(
            setTimeRefusalReason(DisconnectedError, m_bus.lastError().message().toStdString()));

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "SetTime");
    call << static_cast<qlonglong>(localTimeUsec(m_today(), time));
    call << false; // relative: the value is the time itself, not an adjustment
    call << true;  // interactive: let polkit ask the administrator's password
    call.setInteractiveAuthorizationAllowed(true);
    const int callTimeoutMs =
        static_cast<int>(std::min<std::chrono::milliseconds::rep>(m_answerLimit.count(), INT_MAX));
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, callTimeoutMs));

    // A nested event loop keeps the clock's timers running while polkit's agent waits for the
    // password; the window would otherwise freeze for as long as the user takes.
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(m_answerLimit, &loop, &QEventLoop::quit);
        m_waiting = true;
        loop.exec();
        m_waiting = false;
    }
    if (!watcher.isFinished())
        throw SetTimeRefused(setTimeRefusalReason(NoReplyError, ""));
    if (watcher.isError()) {
        const QDBusError error = watcher.error();
        throw SetTimeRefused(
            setTimeRefusalReason(error.name().toStdString(), error.message().toStdString()));
    }
}

} // namespace nuvra
