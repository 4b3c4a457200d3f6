#include "simulated_services.h"

#include "core/italian_texts.h"

#include "core/time_text.h"

#include <cstdio>

namespace nuvra {

void SimulationLog::print(const std::string& what) {
    const LocalDateTime t = m_clock.now();
    char date[16];
    char milliseconds[8];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    std::snprintf(milliseconds, sizeof milliseconds, ".%03d", t.millisecond % 1000);
    m_out << date << ' ' << timeText(t) << milliseconds << " [simulazione] " << what << std::endl;
}

void SimulatedKeyTyper::typeStrokes(const KeySequence& keys, bool wait) {
    m_log.print(text::simulatedKeys(keys.text, wait));
}

void SimulatedPowerOff::requestPowerOff() {
    m_log.print(text::SimulatedPowerOff);
}

void SimulatedSystemTime::setSystemTime(const TimeOfDay& time) {
    m_log.print(text::simulatedSetTime(timeText(time)));
}

void SimulatedNotices::warn(const ShutdownWarning& warning) {
    m_log.print("avviso \"" + warning.title + "\": " + warning.body);
    m_shown.warn(warning);
}

void SimulatedNotices::withdrawWarning() {
    m_log.print("avviso ritirato");
    m_shown.withdrawWarning();
}

} // namespace nuvra
