/*
 * Lets a report out when it is new or its quiet period has passed, adding the count of repeats
 * held back meanwhile.
 */
#include "report_throttle.h"

namespace nuvra {

std::optional<std::string> ReportThrottle::admit(const std::string& report, std::int64_t nowMs) {
    const auto found = m_seen.find(report);
    if (found != m_seen.end() && nowMs - found->second.lastPrintedMs < m_quietMs) {
        ++found->second.heldBack;
        return std::nullopt;
    }
    std::string text = report;
    if (found != m_seen.end() && found->second.heldBack > 0)
        text += " (repeated " + std::to_string(found->second.heldBack) + " more times)";
    // The full table is emptied only for a new report.
    if (found == m_seen.end() && m_seen.size() >= MaxRemembered)
        m_seen.clear();
    m_seen[report] = {nowMs, 0};
    return text;
}

} // namespace nuvra
