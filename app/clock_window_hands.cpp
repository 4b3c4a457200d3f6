#include "clock_window.h"

#include "core/hand_geometry.h"
#include "core/palette.h"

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

    const HandEnds ends =
        handEnds(static_cast<short>(now.hour), static_cast<short>(now.minute),
                 static_cast<short>(now.second),
                 {m_hands.hour.length, m_hands.minute.length, m_hands.second.length});
    dial.clearDrawings();
    dial.drawLine(0, 0, ends.minute.x, ends.minute.y, paletteColor(m_hands.minute.color));
    dial.drawLine(0, 0, ends.hour.x, ends.hour.y, paletteColor(m_hands.hour.color));
    dial.drawLine(0, 0, ends.second.x, ends.second.y, paletteColor(m_hands.second.color));
}

} // namespace nuvra
