#include "clock_window.h"

#include "core/dial_hands.h"

namespace nuvra {

void ClockWindow::onClockTick() {
    // One reading per tick: hour, minute and second must come from the same instant, or the
    // change from 10:59:59 to 11:00:00 could draw 10:00:00.
    const LocalDateTime now = m_services.clock.now();
    if (!m_drawnTime || m_drawnTime->second != now.second)
        drawHands(now);
}

void ClockWindow::drawHands(const LocalDateTime& now) {
    m_drawnTime = now;
    dial.clearDrawings();
    for (const DialLine& l : handLines(now, m_hands))
        dial.drawLine(l.x1, l.y1, l.x2, l.y2, l.color);
}

} // namespace nuvra
