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

std::vector<DialLine> handLines(const LocalDateTime& now, const HandStyles& hands) {
    const HandEnds ends = handEnds(static_cast<short>(now.hour), static_cast<short>(now.minute),
                                   static_cast<short>(now.second),
                                   {hands.hour.length, hands.minute.length, hands.second.length});
    return {{0, 0, ends.minute.x, ends.minute.y, paletteColor(hands.minute.color)},
            {0, 0, ends.hour.x, ends.hour.y, paletteColor(hands.hour.color)},
            {0, 0, ends.second.x, ends.second.y, paletteColor(hands.second.color)}};
}

void ClockWindow::drawHands(const LocalDateTime& now) {
    m_drawnTime = now;
    dial.clearDrawings();
    for (const DialLine& l : handLines(now, m_hands))
        dial.drawLine(l.x1, l.y1, l.x2, l.y2, l.color);
}

} // namespace nuvra
