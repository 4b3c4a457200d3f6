#pragma once

// Windows' own controls (edit boxes, buttons) tell their parent what happens to them and ask it
// for their colors and, when owner-drawn, for their painting. The parent hands those messages
// back to the control's object, so each control keeps its own behaviour.

#include <optional>

#include <windows.h>

namespace nuvra::win32 {

class ReflectedControl {
public:
    virtual ~ReflectedControl() = default;

    // A message the control's parent received about it; nothing when it is not handled here.
    virtual std::optional<LRESULT> reflected(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    // Ties the control window to this object.
    void attach(HWND control);
    // Unties and destroys it, unless its parent took it along already.
    static void destroy(HWND control);
};

// For a parent's window procedure: hands WM_COMMAND, WM_CTLCOLOR* and WM_DRAWITEM from one of
// the program's controls to its object.
std::optional<LRESULT> reflectToControl(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace nuvra::win32
