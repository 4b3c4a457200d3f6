#include "qt_dialogs.h"
#include "core/italian_texts.h"

#include "platform/services/platform_error.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace nuvra::qt {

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
    box->setCancelButtonText(QString::fromUtf8(text::Cancel));
    if (box->exec() != QDialog::Accepted || !box)
        return {};
    return box->textValue().toStdString();
}

std::optional<std::size_t> QtDialogs::chooseItem(const std::string& prompt,
                                                 const std::string& title,
                                                 const std::vector<std::string>& items) {
    if (items.empty())
        return std::nullopt;
    QStringList shown;
    for (const std::string& item : items)
        shown << QString::fromStdString(item);
    QPointer<QInputDialog> box = new QInputDialog(m_parent);
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    box->setWindowTitle(QString::fromStdString(title));
    box->setLabelText(QString::fromStdString(prompt));
    if (auto* label = box->findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // A list, not a drop-down: the user's programs may be many, and are read at a glance.
    box->setOption(QInputDialog::UseListViewForComboBoxItems);
    box->setComboBoxItems(shown);
    box->setComboBoxEditable(false);
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QString::fromUtf8(text::Cancel));
    if (box->exec() != QDialog::Accepted || !box)
        return std::nullopt;
    const qsizetype chosen = shown.indexOf(box->textValue());
    if (chosen < 0)
        return std::nullopt;
    return static_cast<std::size_t>(chosen);
}

void QtDialogs::showWarning(const std::string& text, const std::string& title) {
    QPointer<QMessageBox> box = new QMessageBox(m_parent);
    const auto deleteBox = qScopeGuard([&box] { delete box.data(); });
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    box->setIcon(QMessageBox::Warning);
    box->addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setDefaultButton(QMessageBox::Ok);
    box->exec();
}

} // namespace nuvra::qt
