#pragma once

// Modal boxes with Qt Widgets, in Italian: the input box of the set-time menu and the classic
// message box styles. Each box runs its own event loop, so the window's timers keep firing while
// it is open.
//
// Message styles are the classic numbers added together: buttons 0 OK, 1 OK/Annulla,
// 2 Interrompi/Riprova/Ignora, 3 Sì/No/Annulla, 4 Sì/No, 5 Riprova/Annulla; icons 16 critical,
// 32 question, 48 warning, 64 information; 256 and 512 make the second or third button the
// default. 4096 (system modal) is accepted and gives an application-modal box, as every box here
// is. Help buttons, right-to-left text and the other flags are not supported and are refused.
// Texts are shown as plain text, never as rich text.

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace nuvra {

// The classic numbers of the buttons that close a message box.
inline constexpr int MessageAnswerOk = 1;
inline constexpr int MessageAnswerCancel = 2;
inline constexpr int MessageAnswerAbort = 3;
inline constexpr int MessageAnswerRetry = 4;
inline constexpr int MessageAnswerIgnore = 5;
inline constexpr int MessageAnswerYes = 6;
inline constexpr int MessageAnswerNo = 7;

class QtDialogs : public Dialogs {
public:
    // The boxes are centred on and modal to parent; without one they stand alone.
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}

    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override;
    // Throws PlatformError, showing nothing, for a style it does not support.
    int showMessage(const std::string& text, int style, const std::string& title) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace nuvra
