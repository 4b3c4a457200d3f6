/*
 * Ties a Windows window to its C++ object. create passes the object as the creation parameter, and
 * the shared window procedure stores it in GWLP_USERDATA at WM_NCCREATE. Each later message then
 * goes to the object's virtual handleMessage. The link is cut at WM_NCDESTROY or in the
 * destructor, whichever comes first, and a message with no object goes to DefWindowProcW.
 */
#include "native_window.h"
#include "platform/runtime/stderr_diagnostics.h"

#include "win32_error.h"

#include <iostream>

namespace nuvra::win32 {

NativeWindow::~NativeWindow() {
    if (m_window) {
        // The window outlives its object no longer: its last messages go to Windows alone.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void NativeWindow::create(const Creation& creation, const std::string& what) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name is registered once per process; later windows of that class find it and skip
    // registration. The window procedure is always procedure, whatever creation holds.
    if (!GetClassInfoExW(instance, creation.windowClass.lpszClassName, &existing)) {
        WNDCLASSEXW windowClass = creation.windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        if (!RegisterClassExW(&windowClass))
            throw lastFailure("cannot register the window class of the " + what);
    }
    const RECT& r = creation.rect;
    // The rectangle's right and bottom are passed as width and height.
    if (!CreateWindowExW(creation.exStyle, creation.windowClass.lpszClassName,
                         creation.title.c_str(), creation.style, r.left, r.top, r.right, r.bottom,
                         creation.parent, creation.menu, instance, this))
        throw lastFailure("cannot create the " + what);
}

LRESULT NativeWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultHandling(message, wParam, lParam);
}

LRESULT NativeWindow::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message that comes before WM_NCCREATE finds no object and goes to DefWindowProcW below.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // With m_window cleared, the destructor does not call DestroyWindow on a window that is
        // already gone.
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may unwind through Windows' own frames; the handlers' failures are caught and
    // reported before they get here, so this is the toolkit's own failure.
    try {
        return self->handleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        sayOnStderr("handling window message " + std::to_string(message) + " failed: " + e.what());
    }
    // When a handler fails, the message gets Windows' default handling.
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace nuvra::win32
