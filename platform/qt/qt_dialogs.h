#pragma once

// Modal boxes with Qt Widgets, in Italian: the input box of the set-time menu, the list a
// program is chosen from, and the warning box. Each box runs its own event loop, so the window's
// timers keep firing while it is open. Texts are shown as plain text, never as rich text.

#include "platform/services/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace nuvra::qt {

class QtDialogs : public Dialogs {
public:
    // The boxes are centred on and modal to parent; without one they stand alone.
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}

    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override;
    std::optional<std::size_t> chooseItem(const std::string& prompt, const std::string& title,
                                          const std::vector<std::string>& items) override;
    void showWarning(const std::string& text, const std::string& title) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace nuvra::qt
