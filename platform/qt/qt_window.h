#pragma once

#include "platform/runtime/handler_dispatch.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/window.h"

#include <QMainWindow>
#include <functional>
#include <memory>

namespace nuvra::qt {

class X11WindowSight;

// The top-level widget: a menu bar over a client area that holds the controls at fixed places.
class MainWindowWidget : public QMainWindow {
public:
    explicit MainWindowWidget(std::function<void()> onClose);
    QWidget* clientArea() const { return centralWidget(); }
    // Called after the window is minimised or shown again, by the program or by the user.
    void onWindowStateChange(std::function<void()> listener) {
        m_stateChanged = std::move(listener);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_onClose;
    std::function<void()> m_stateChanged;
};

// Outer sizes are the frame geometry as the window manager reports it (before the window is first
// shown there is no frame yet, and outer and inner geometry are the same); scale sizes are the
// client area below the menu bar.
class QtWindow : public Window {
public:
    QtWindow(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch);
    ~QtWindow() override;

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
    bool inSight() const override;
    void activate() override;
    void unload() override;

    MainWindowWidget* widget() const { return m_widget; }
    // Before the window first shows: `changed` is called when it goes out of sight or comes
    // back, beyond being minimised, where the display says so.
    void watchSight(std::function<void()> changed);

private:
    QSize frameExtra() const;
    QSize clientSize() const;

    MainWindowWidget* m_widget;
    WindowUnload m_unload;
    std::unique_ptr<X11WindowSight> m_sight; // none where the display cannot say
};

} // namespace nuvra::qt
