/*
 * Builds the warning that announces an armed action and decides when it is due: arm records the
 * watched minute and the current one, each tick in a new minute warns when the watched minute is
 * five or one minutes ahead, and changing the watched minute withdraws a warning already shown.
 */
#include "shutdown_warnings.h"

#include "italian_texts.h"
#include "time_text.h"

namespace nuvra {

namespace {

constexpr int MinutesPerDay = 24 * 60;

} // namespace

ShutdownWarning shutdownWarning(const std::string& shutdownTime, int minutesAhead,
                                ShutdownAction action) {
    return {shutdownTime,
            minutesAhead,
            text::warningTitle(shutdownTime, action),
            text::warningBody(minutesAhead, action),
            minutesAhead == 1,
            action};
}

WarningSchedule::Step WarningSchedule::arm(std::optional<int> watchedMinute, int nowMinute,
                                           ShutdownAction action) {
    Step step;
    if (watchedMinute != m_watchedMinute) {
        step.withdraw = m_shown;
        m_shown = false;
    }
    m_watchedMinute = watchedMinute;
    m_action = action;
    // The minute now running has begun already: only minutes still to come can warn.
    m_lastMinute = nowMinute;
    return step;
}

void WarningSchedule::disarm() {
    *this = WarningSchedule();
}

WarningSchedule::Step WarningSchedule::tick(int nowMinute) {
    // Ticks within one minute return nothing, so each minute warns at most once.
    if (nowMinute == m_lastMinute)
        return {};
    m_lastMinute = nowMinute;
    if (!m_watchedMinute)
        return {};
    // Counted across midnight: watched 0 and now 1439 give (-1439 % 1440 + 1440) % 1440 = 1, so
    // one minute ahead.
    const int ahead =
        ((*m_watchedMinute - nowMinute) % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
    if (ahead != 5 && ahead != 1)
        return {};
    m_shown = true;
    return {false, shutdownWarning(shutdownTimeText(*m_watchedMinute), ahead, m_action)};
}

} // namespace nuvra
