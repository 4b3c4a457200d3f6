#pragma once

#include "core/scale_mapping.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/toolkit/control_design.h"
#include "platform/toolkit/handler.h"
#include "platform/toolkit/toolkit.h"
#include "virtual_time.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::fake {

using Line = DialLine;

// Frame sizes of a typical desktop, so that the fit arithmetic has something to take away.
inline constexpr float FrameWidthTwips = 8 * 15;
inline constexpr float FrameHeightTwips = 31 * 15;
inline constexpr float MenuBarTwips = 22 * 15;

class FakeWindow : public Window {
public:
    FakeWindow(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch);

    std::string caption() const override { return m_caption; }
    void setCaption(const std::string& caption) override { m_caption = caption; }
    float left() const override { return m_left; }
    float top() const override { return m_top; }
    void setLeft(float twips) override { m_left = twips; }
    void setTop(float twips) override { m_top = twips; }
    float width() const override { return m_width; }
    float height() const override { return m_height; }
    void setWidth(float twips) override { m_width = twips; }
    void setHeight(float twips) override { m_height = twips; }
    float scaleWidth() const override { return m_width - FrameWidthTwips; }
    float scaleHeight() const override { return m_height - FrameHeightTwips - MenuBarTwips; }
    WindowState windowState() const override { return m_state; }
    void setWindowState(WindowState state) override;
    bool inSight() const override { return Window::inSight() && !m_covered; }
    // As a desktop says a window is covered, on another workspace or behind a locked screen.
    void setCovered(bool covered);
    void activate() override { ++m_activations; }
    int activations() const { return m_activations; }
    // Called after every change of the window state.
    void onStateChange(std::function<void()> listener) { m_stateChanged = std::move(listener); }
    void unload() override { m_unload.run(); }

    bool closed() const { return m_unload.done(); }

private:
    std::string m_caption;
    float m_left = 1200, m_top = 900, m_width = 7000, m_height = 9000;
    WindowState m_state = WindowState::Normal;
    bool m_covered = false;
    int m_activations = 0;
    std::function<void()> m_stateChanged;
    WindowUnload m_unload;
};

class FakePictureBox : public PictureBox {
public:
    explicit FakePictureBox(const PictureBoxDesign& design) : m_rect(design.rect) {}

    float width() const override { return m_rect.width; }
    float height() const override { return m_rect.height; }
    float left() const override { return m_rect.left; }
    float top() const override { return m_rect.top; }
    void move(float left, float top) override;
    void setScale(float x1, float y1, float x2, float y2) override { m_scale = {x1, y1, x2, y2}; }
    void setDrawWidth(int pixels) override { m_drawWidth = pixels; }
    void clearDrawings() override;
    void drawLine(float x1, float y1, float x2, float y2, Color color) override;
    void offerHands(const HandStyles& hands) override { m_hands = hands; }

    const std::vector<Line>& lines() const { return m_lines; }
    // The hands the window offered to turn by themselves; this box leaves them to the clock
    // timer.
    const std::optional<HandStyles>& hands() const { return m_hands; }
    int timesCleared() const { return m_clears; }
    UserScale scale() const { return m_scale; }
    int drawWidth() const { return m_drawWidth; }

private:
    TwipsRect m_rect;
    UserScale m_scale{0, 0, 1, 1};
    int m_drawWidth = 1;
    std::vector<Line> m_lines;
    int m_clears = 0;
    std::optional<HandStyles> m_hands;
};

class FakeTextBox : public TextBox {
public:
    explicit FakeTextBox(const TextBoxDesign& design);
    std::string text() const override { return m_text; }
    void setText(const std::string& text) override;
    const TextBoxDesign& design() const { return m_design; }
    // Called after every change of the text, by a handler or by typing.
    void onChange(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    TextBoxDesign m_design;
    std::string m_text;
    std::function<void()> m_changed;
};

class FakeCommandButton : public CommandButton {
public:
    explicit FakeCommandButton(const CommandButtonDesign& design)
        : m_caption(design.caption), m_toolTip(design.toolTip), m_backColor(design.backColor),
          m_visible(design.visible) {}
    std::string caption() const override { return m_caption; }
    std::string toolTip() const override { return m_toolTip; }
    Color backColor() const override { return m_backColor; }
    void setBackColor(Color color) override { m_backColor = color; }
    bool visible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

private:
    std::string m_caption;
    std::string m_toolTip;
    Color m_backColor;
    bool m_visible;
};

// An interval timer in virtual time: it keeps the phase it was enabled with. (Paced timers are
// the real ones, on the real pacer, in virtual time.)
class FakeTimer : public Timer {
public:
    FakeTimer(const TimerDesign& design, Handler tick, const VirtualTime& time);
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;
    int interval() const override { return m_design.intervalMs; }

    const TimerDesign& design() const { return m_design; }
    std::optional<std::int64_t> nextDueMs() const { return m_nextDueMs; }
    // Called by the toolkit just before the timer's handler runs: it moves on by one interval.
    void fired() { *m_nextDueMs += m_design.intervalMs; }
    const Handler& handler() const { return m_tick; }

private:
    TimerDesign m_design;
    bool m_enabled = false;
    std::optional<std::int64_t> m_nextDueMs;
    Handler m_tick;
    const VirtualTime& m_time;
};

class FakeScreen : public Screen {
public:
    float width() const override { return m_width; }
    float height() const override { return m_height; }
    void setSize(float w, float h) {
        m_width = w;
        m_height = h;
    }

private:
    float m_width = 1920 * 15;
    float m_height = 1080 * 15;
};

} // namespace nuvra::fake
