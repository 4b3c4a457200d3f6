#include "frm_vantor.h"

#include "core/hand_geometry.h"
#include "core/palette.h"

namespace nuvra {

void frmVantor::tmrClock_Timer() {
    // One reading per tick: hour, minute and second must come from the same instant, or the
    // change from 10:59:59 to 11:00:00 could draw 10:00:00.
    const LocalDateTime now = m_services.clock.now();
    const auto second = static_cast<short>(now.second);
    if (LastSecond && *LastSecond == second)
        return;
    LastSecond = second;
    CurrentHour = static_cast<short>(now.hour);
    CurrentMinute = static_cast<short>(now.minute);
    CurrentSecond = second;

    const HandEnds ends = handEnds(CurrentHour, CurrentMinute, CurrentSecond,
                                   {HourHandLength, MinuteHandLength, SecondHandLength});
    picBackGround.clearDrawings();
    picBackGround.drawLine(0, 0, ends.minute.x, ends.minute.y, paletteColor(MinuteHandColor));
    picBackGround.drawLine(0, 0, ends.hour.x, ends.hour.y, paletteColor(HourHandColor));
    picBackGround.drawLine(0, 0, ends.second.x, ends.second.y, paletteColor(SecondHandColor));
}

} // namespace nuvra
