#pragma once

#include "menu_bar.h"
#include "native_window.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/window.h"
#include "tab_order.h"
#include "wall_clock_changes.h"
#include "window_sight.h"

#include <functional>
#include <optional>

namespace nuvra::win32 {

// The main window: a sizable frame with the icon, the menu bar and the controls in its client
// area. Outer sizes are the window rectangle, frame, title and menu bar included; Left and Top
// count from the top-left corner of the work area, which is what the screen's size measures.
class Win32Window : public Window, private NativeWindow {
public:
    struct Listeners {
        std::function<void()> stateChanged;     // minimised, out of sight, or seen again
        std::function<void()> wallClockChanged; // set, zone changed, or woke from sleep
        std::function<void()> closed;           // destroyed, with its controls
        std::function<void()> dpiChanged;       // moved to a screen of another density
    };

    Win32Window(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch,
                Listeners listeners);

    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    float left() const override;
    float top() const override;
    void setLeft(float twips) override;
    void setTop(float twips) override;
    float width() const override;
    float height() const override;
    void setWidth(float twips) override;
    void setHeight(float twips) override;
    float scaleWidth() const override;
    float scaleHeight() const override;
    WindowState windowState() const override;
    void setWindowState(WindowState state) override;
    bool inSight() const override { return Window::inSight() && m_sight.inSight(); }
    void activate() override;
    // Raises the close, as the close box does.
    void unload() override;

    using NativeWindow::handle;
    // The dots per inch of the screen the window is on; its twips are reckoned at these.
    UINT dpi() const { return m_dpi; }
    MenuBar& menuBar() { return m_menus; }
    // Refreshes the menu bar after menus were added.
    void menusChanged();
    void setTabOrder(std::vector<HWND> controls) { m_tabOrder.set(std::move(controls)); }
    // Shows the window, in the state set while it was hidden, with the focus on the first
    // control of the tab order.
    void show();

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    RECT outerRect() const;
    void setOuterRect(int x, int y, int width, int height, UINT flags);
    void focusControl(HWND control);
    void restoreFocus();
    void stateMayHaveChanged();

    MenuBar m_menus;
    WindowUnload m_unload;
    Listeners m_listeners;
    WallClockChanges m_wallClockChanges;
    WindowSight m_sight;
    TabOrder m_tabOrder;
    WindowState m_reportedState = WindowState::Normal;
    std::optional<WindowState> m_stateAtShow;
    HWND m_focus = nullptr; // the control that had the focus when the window was deactivated
    UINT m_dpi = 0;
};

} // namespace nuvra::win32
