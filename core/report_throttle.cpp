#include "report_throttle.h"

namespace nuvra {

std::optional<std::string> ReportThrottle::admit(const std::string& report, std::int64_t nowMs) {
    if (report == m_last && nowMs - m_lastPrintedMs < m_quietMs) {
        ++m_heldBack;
        return std::nullopt;
    }
    std::string text = report;
    if (report == m_last && m_heldBack > 0)
        text += " (repeated " + std::to_string(m_heldBack) + " more times)";
    m_last = report;
    m_lastPrintedMs = nowMs;
    m_heldBack = 0;
    return text;
}

} // namespace nuvra
