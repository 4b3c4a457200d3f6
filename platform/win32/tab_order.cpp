/*
 * Walks a stored list of control handles in keyboard order, skipping any control that is hidden or
 * disabled at the moment of asking and wrapping around at either end.
 */
#include "tab_order.h"

#include <algorithm>

namespace nuvra::win32 {

bool TabOrder::canTakeFocus(HWND control) {
    // Hidden controls are passed over: a hidden button is out of the order while it is hidden.
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

HWND TabOrder::first() const {
    for (HWND control : m_controls)
        if (canTakeFocus(control))
            return control;
    return nullptr;
}

HWND TabOrder::next(HWND from, bool backwards) const {
    const auto at = std::find(m_controls.begin(), m_controls.end(), from);
    if (at == m_controls.end())
        return first();
    const auto count = static_cast<std::ptrdiff_t>(m_controls.size());
    const std::ptrdiff_t start = at - m_controls.begin();
    // Each other position is tried once; with 4 controls, start 0, going backwards, step 1 gives
    // ((0-1)%4+4)%4 = 3, the last control.
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        const std::ptrdiff_t i =
            ((backwards ? start - step : start + step) % count + count) % count;
        if (canTakeFocus(m_controls[static_cast<std::size_t>(i)]))
            return m_controls[static_cast<std::size_t>(i)];
    }
    // No other control can take the focus, so it stays on from, whether or not from itself can
    // take it.
    return from;
}

} // namespace nuvra::win32
