#include "shutdown_warnings.h"

namespace nuvra {

namespace {

constexpr int MinutesPerDay = 24 * 60;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The minute of the day of an HH:MM text as the clock writes it (24-hour, leading zeros), or
// nothing for any other text, which the watcher can never match.
std::optional<int> minuteOfDay(std::string_view text) {
    if (text.size() != 5 || !isDigit(text[0]) || !isDigit(text[1]) || text[2] != ':' ||
        !isDigit(text[3]) || !isDigit(text[4]))
        return std::nullopt;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return hour * 60 + minute;
}

} // namespace

ShutdownWarning shutdownWarning(const std::string& shutdownTime, int minutesAhead) {
    ShutdownWarning warning;
    warning.shutdownTime = shutdownTime;
    warning.minutesAhead = minutesAhead;
    warning.title = "Spegnimento alle " + shutdownTime;
    warning.body = minutesAhead == 1
                       ? std::string("Il computer si spegnerà tra 1 minuto.")
                       : "Il computer si spegnerà tra " + std::to_string(minutesAhead) + " minuti.";
    warning.urgent = minutesAhead == 1;
    return warning;
}

ShutdownWarnings::Step ShutdownWarnings::arm(std::string_view watched, std::string_view now) {
    m_armed = true;
    return watch(watched, now);
}

void ShutdownWarnings::disarm() {
    m_armed = false;
    m_shown = false;
    m_watched.clear();
    m_lastMinute.reset();
}

ShutdownWarnings::Step ShutdownWarnings::watch(std::string_view watched, std::string_view now) {
    Step step;
    // Arming again for the same time keeps a warning that still holds; another time withdraws it.
    if (watched != m_watched) {
        step.withdraw = m_shown;
        m_shown = false;
    }
    m_watched = std::string(watched);
    // The minute now running has begun already: only minutes still to come can warn.
    m_lastMinute = minuteOfDay(now.substr(0, 5));
    return step;
}

ShutdownWarnings::Step ShutdownWarnings::tick(std::string_view watched, std::string_view now) {
    if (!m_armed)
        return {};
    if (watched != m_watched)
        return watch(watched, now);
    const std::optional<int> minute = minuteOfDay(now.substr(0, 5));
    if (!minute || minute == m_lastMinute)
        return {};
    m_lastMinute = minute;
    const std::optional<int> shutdownMinute = minuteOfDay(m_watched);
    if (!shutdownMinute)
        return {};
    const int ahead = ((*shutdownMinute - *minute) % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
    if (ahead != 5 && ahead != 1)
        return {};
    m_shown = true;
    return {false, shutdownWarning(m_watched, ahead)};
}

} // namespace nuvra
