#include "wall_clock_changes.h"

namespace nuvra::win32 {

std::optional<LRESULT> WallClockChanges::handle(UINT message, WPARAM wParam) const {
    switch (message) {
    case WM_TIMECHANGE:
        // The clock was set, or the time zone changed. GetLocalTime already reads the new local
        // time; what is drawn and watched catches up now rather than at the next second.
        changed();
        return 0;
    case WM_SETTINGCHANGE:
        // A change of time zone may come as this instead. Any other setting costs one look at
        // the clock.
        changed();
        return std::nullopt;
    case WM_POWERBROADCAST:
        // The clock went on while the machine slept.
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
            changed();
        return TRUE;
    default:
        return std::nullopt;
    }
}

void WallClockChanges::changed() const {
    if (m_onChange)
        m_onChange();
}

} // namespace nuvra::win32
