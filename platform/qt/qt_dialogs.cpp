#include "qt_dialogs.h"

#include "platform/platform_error.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace nuvra {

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
    if (style != MessageStyleWarningOk)
        throw PlatformError("cannot show the message box: style " + std::to_string(style) +
                            " is not one this program uses (only " +
                            std::to_string(MessageStyleWarningOk) + ", a warning with OK)");
    QPointer<QMessageBox> box = new QMessageBox(m_parent);
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    box->setIcon(QMessageBox::Warning);
    box->addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setDefaultButton(QMessageBox::Ok);
    // However the box closes (OK, Esc, the program quitting), its one button is the answer.
    box->exec();
    return MessageAnswerOk;
}

} // namespace nuvra
