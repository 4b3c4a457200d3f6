/*
 * Lets a control object receive the messages Windows sends the control's parent about it. attach
 * stores the object as a window property on the control. reflectToControl finds the control a
 * parent's message names and hands the message to that object's reflected.
 */
#include "reflected_control.h"

namespace nuvra::win32 {

namespace {

// A property rather than the user data, which the system classes leave to their own users.
constexpr const wchar_t* ControlProperty = L"nuvra.control";

// The control's handle is in lParam for WM_COMMAND and the WM_CTLCOLOR messages, and in the
// DRAWITEMSTRUCT for WM_DRAWITEM. A menu's WM_COMMAND carries a zero lParam, so it reflects to
// nothing.
HWND controlOf(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM:
        return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    default:
        return nullptr;
    }
}

} // namespace

void ReflectedControl::attach(HWND control) {
    SetPropW(control, ControlProperty, this);
}

void ReflectedControl::destroy(HWND control) {
    if (!IsWindow(control))
        return;
    // The property is removed while the window still exists.
    RemovePropW(control, ControlProperty);
    DestroyWindow(control);
}

std::optional<LRESULT> reflectToControl(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control = controlOf(message, wParam, lParam);
    if (!control)
        return std::nullopt;
    auto* target = static_cast<ReflectedControl*>(GetPropW(control, ControlProperty));
    if (!target)
        return std::nullopt;
    return target->reflected(message, wParam, lParam);
}

} // namespace nuvra::win32
