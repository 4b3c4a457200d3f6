#include "qt_dialogs.h"

#include "platform/platform_error.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

#include <array>
#include <vector>

namespace nuvra {

namespace {

struct ButtonInfo {
    QMessageBox::StandardButton button;
    const char* text; // UTF-8
    int answer;
};

constexpr std::array<ButtonInfo, 7> Buttons{{
    {QMessageBox::Ok, "OK", MessageAnswerOk},
    {QMessageBox::Cancel, "Annulla", MessageAnswerCancel},
    {QMessageBox::Abort, "Interrompi", MessageAnswerAbort},
    {QMessageBox::Retry, "Riprova", MessageAnswerRetry},
    {QMessageBox::Ignore, "Ignora", MessageAnswerIgnore},
    {QMessageBox::Yes, "Sì", MessageAnswerYes},
    {QMessageBox::No, "No", MessageAnswerNo},
}};

const ButtonInfo& infoOf(QMessageBox::StandardButton button) {
    for (const ButtonInfo& info : Buttons)
        if (info.button == button)
            return info;
    return Buttons.front();
}

constexpr int ButtonSetMask = 0x0f;
constexpr int IconMask = 0x70;
constexpr int DefaultButtonMask = 0x300;
constexpr int SystemModal = 0x1000;

// The buttons of each classic set, in their classic order.
std::vector<QMessageBox::StandardButton> buttonSet(int set) {
    using B = QMessageBox;
    switch (set) {
    case 0:
        return {B::Ok};
    case 1:
        return {B::Ok, B::Cancel};
    case 2:
        return {B::Abort, B::Retry, B::Ignore};
    case 3:
        return {B::Yes, B::No, B::Cancel};
    case 4:
        return {B::Yes, B::No};
    case 5:
        return {B::Retry, B::Cancel};
    default:
        return {};
    }
}

QMessageBox::Icon iconOf(int icon) {
    switch (icon) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

[[noreturn]] void refuseStyle(int style, const char* why) {
    throw PlatformError("cannot show the message box: style " + std::to_string(style) + " " + why);
}

} // namespace

std::string QtDialogs::askText(const std::string& prompt, const std::string& title,
                               const std::string& defaultText) {
    // On the heap and watched: the window may close, and take its children along, while the
    // box's event loop runs.
    QPointer<QInputDialog> box = new QInputDialog(m_parent);
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(QString::fromStdString(title));
    box->setLabelText(QString::fromStdString(prompt));
    // The prompt is the program's text, but a '<' in it must still show as itself.
    if (auto* label = box->findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setTextValue(QString::fromStdString(defaultText));
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QStringLiteral("Annulla"));
    if (box->exec() != QDialog::Accepted || !box)
        return {};
    return box->textValue().toStdString();
}

int QtDialogs::showMessage(const std::string& text, int style, const std::string& title) {
    if (style < 0 || (style & ~(ButtonSetMask | IconMask | DefaultButtonMask | SystemModal)) != 0)
        refuseStyle(style, "has flags other than buttons, icon, default button and modality");
    const std::vector<QMessageBox::StandardButton> buttons = buttonSet(style & ButtonSetMask);
    if (buttons.empty())
        refuseStyle(style, "asks for an unknown set of buttons");
    const int icon = style & IconMask;
    if (icon != 0 && iconOf(icon) == QMessageBox::NoIcon)
        refuseStyle(style, "asks for an unknown icon");
    const std::size_t defaultIndex = static_cast<std::size_t>((style & DefaultButtonMask) >> 8);
    if (defaultIndex >= buttons.size())
        refuseStyle(style, "makes a button the default that the box does not have");

    QPointer<QMessageBox> box = new QMessageBox(m_parent);
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    box->setIcon(iconOf(icon));
    for (QMessageBox::StandardButton button : buttons)
        box->addButton(button)->setText(QString::fromUtf8(infoOf(button).text));
    box->setDefaultButton(buttons[defaultIndex]);
    // A box that closes without a button (the program quitting, say) answers like its last
    // button, which is Annulla or No wherever the set has one.
    const int fallback = infoOf(buttons.back()).answer;
    box->exec();
    if (!box || !box->clickedButton())
        return fallback;
    return infoOf(box->standardButton(box->clickedButton())).answer;
}

} // namespace nuvra
