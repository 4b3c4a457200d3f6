#pragma once

#include <vector>

#include <windows.h>

namespace nuvra::win32 {

// The keyboard order of the window's controls, which differs from the order they lie in.
class TabOrder {
public:
    void set(std::vector<HWND> controls) { m_controls = std::move(controls); }
    // The first control that can take the focus; none when no control can.
    HWND first() const;
    // The control after (or before) `from` that can take the focus, going round; the first one
    // when `from` is none of them.
    HWND next(HWND from, bool backwards) const;

private:
    static bool canTakeFocus(HWND control);

    std::vector<HWND> m_controls;
};

} // namespace nuvra::win32
