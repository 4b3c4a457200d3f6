#include "fake_controls.h"

#include "core/utf8.h"

namespace nuvra::fake {

FakeWindow::FakeWindow(const WindowDesign& design, Handler unload, HandlerDispatch& dispatch)
    : m_caption(design.caption), m_unload(std::move(unload), dispatch) {}

void FakeWindow::setWindowState(WindowState state) {
    // Comparing before storing means that setting the same state twice fires the handler once.
    const bool changed = state != m_state;
    m_state = state;
    if (changed && m_stateChanged)
        m_stateChanged();
}

void FakeWindow::setCovered(bool covered) {
    const bool changed = covered != m_covered;
    m_covered = covered;
    if (changed && m_stateChanged)
        m_stateChanged();
}

void FakePictureBox::move(float left, float top) {
    m_rect.left = left;
    m_rect.top = top;
}

void FakePictureBox::clearDrawings() {
    m_lines.clear();
    ++m_clears;
}

void FakePictureBox::drawLine(float x1, float y1, float x2, float y2, Color color) {
    m_lines.push_back({x1, y1, x2, y2, color});
}

FakeTextBox::FakeTextBox(const TextBoxDesign& design) : m_design(design) {
    // The design's text goes through setText, so it is cut to maxLength just as typed text is.
    setText(design.text);
}

void FakeTextBox::setText(const std::string& text) {
    std::string kept = keptWithinMaxLength(text, m_design.maxLength);
    // A text unchanged after truncation fires no handler, so setting two texts that differ only
    // past the limit notifies once.
    if (kept == m_text)
        return;
    m_text = std::move(kept);
    if (m_changed)
        m_changed();
}

FakeTimer::FakeTimer(const TimerDesign& design, Handler tick, const VirtualTime& time)
    : m_design(design), m_tick(std::move(tick)), m_time(time) {
    if (design.enabled) {
        m_enabled = true;
        m_nextDueMs = m_time.elapsedMs() + design.intervalMs;
    }
}

void FakeTimer::setEnabled(bool enabled) {
    // Only turning off to on restarts the phase: enabling a timer that is already enabled keeps
    // its next due time.
    if (enabled && !m_enabled)
        m_nextDueMs = m_time.elapsedMs() + m_design.intervalMs;
    m_enabled = enabled;
}

} // namespace nuvra::fake
