#include "fake_controls.h"

namespace nuvra::fake {

FakeWindow::FakeWindow(
    const WindowDesign& design, UnloadHandler unload,
    std::function<void(const std::string&, const std::function<void()>&)> dispatch)
    : m_caption(design.caption), m_unload(std::move(unload)), m_dispatch(std::move(dispatch)) {}

void FakeWindow::unload() {
    if (m_closed)
        return;
    int cancel = 0;
    m_dispatch(m_unload.name, [&] { m_unload.run(cancel); });
    m_cancel = cancel;
    // The close goes ahead whatever the handler did: a close is never refused.
    m_closed = true;
}

void FakePictureBox::move(float left, float top) {
    m_rect.left = left;
    m_rect.top = top;
}

void FakePictureBox::clearDrawings() {
    m_lines.clear();
    ++m_clears;
}

void FakePictureBox::drawLine(float x1, float y1, float x2, float y2, Colour colour) {
    m_lines.push_back({x1, y1, x2, y2, colour});
}

namespace {

// Keeps the first `count` characters of UTF-8 text, never splitting a character.
std::string firstCharacters(const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

} // namespace

FakeTextBox::FakeTextBox(const TextBoxDesign& design) : m_design(design) {
    setText(design.text);
}

void FakeTextBox::setText(const std::string& text) {
    m_text = m_design.maxLength > 0 ? firstCharacters(text, m_design.maxLength) : text;
}

FakeTimer::FakeTimer(const TimerDesign& design, Handler tick, const VirtualTime& time)
    : m_intervalMs(design.intervalMs), m_tick(std::move(tick)), m_time(time) {
    setEnabled(design.enabled);
}

void FakeTimer::setEnabled(bool enabled) {
    if (enabled && !m_enabled)
        m_nextDueMs = m_time.elapsedMs() + m_intervalMs;
    m_enabled = enabled;
}

} // namespace nuvra::fake
