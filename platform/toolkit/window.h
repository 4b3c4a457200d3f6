#pragma once

#include <string>

namespace nuvra {

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// The main window. Sizes and positions are twips, outer ones including the frame, title and
// menu bar as the window manager reports them; the scale sizes are the client area below the
// menu bar.
class Window {
public:
    virtual ~Window() = default;

    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual float left() const = 0;
    virtual float top() const = 0;
    virtual void setLeft(float twips) = 0;
    virtual void setTop(float twips) = 0;
    virtual float width() const = 0;
    virtual float height() const = 0;
    virtual void setWidth(float twips) = 0;
    virtual void setHeight(float twips) = 0;
    virtual float scaleWidth() const = 0;
    virtual float scaleHeight() const = 0;
    virtual WindowState windowState() const = 0;
    virtual void setWindowState(WindowState state) = 0;
    // Whether anything of the window can be seen: not minimised, and, where the desktop says so,
    // not hidden, covered by other windows or behind a blank or locked screen. The window's
    // toolkit tells its paced timers when this changes.
    virtual bool inSight() const { return windowState() != WindowState::Minimized; }
    // Raises the window and asks the desktop for the keyboard focus, as a user's answer to a
    // notice about it wants.
    virtual void activate() = 0;

    // Closes the window: the unload handler runs, then the program ends with its last window.
    virtual void unload() = 0;
};

} // namespace nuvra
