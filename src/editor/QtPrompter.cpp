/*
 * Answers the editor's questions with modal dialogs in front of parent_: message boxes for
 * messages and questions, Qt's static file, colour and list dialogs, and a small form built on the
 * spot for price changes. Each chooser turns a cancel, seen as an empty name, an invalid colour or
 * a cleared ok flag, into nothing.
 */
#include "QtPrompter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The four buttons with a standard counterpart map to it; Generate and UploadAnyway give NoButton,
// which makes Ask add them as text buttons.
QMessageBox::StandardButton ToStandard(PromptButton button) {
    switch (button) {
        case PromptButton::Ok:
            return QMessageBox::Ok;
        case PromptButton::Cancel:
            return QMessageBox::Cancel;
        case PromptButton::Yes:
            return QMessageBox::Yes;
        case PromptButton::No:
            return QMessageBox::No;
        case PromptButton::Generate:
        case PromptButton::UploadAnyway:
            break;
    }
    return QMessageBox::NoButton;
}

// The buttons without a standard one of their own.
QString OwnText(PromptButton button) {
    return button == PromptButton::Generate ? "Generate" : "Upload Anyway";
}

QMessageBox::Icon ToIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

}  // namespace

void QtPrompter::ShowMessage(const QString& caption, const QString& text, PromptIcon icon) {
    QMessageBox box(ToIcon(icon), caption, text, QMessageBox::Ok, parent_);
    box.exec();
}

PromptButton QtPrompter::Ask(const QString& caption, const QString& text,
                             const std::vector<PromptButton>& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
    // Holds the added buttons in the same order as `buttons`, so a clicked one's index names the
    // answer.
    std::vector<QAbstractButton*> shown;
    for (PromptButton b : buttons) {
        const QMessageBox::StandardButton standard = ToStandard(b);
        shown.push_back(standard != QMessageBox::NoButton
                            ? box.addButton(standard)
                            : box.addButton(OwnText(b), QMessageBox::AcceptRole));
    }
    // Escape or closing the box then counts as the last button, as the Prompter promises.
    if (!shown.empty()) box.setEscapeButton(shown.back());
    box.exec();
    for (size_t i = 0; i < shown.size(); ++i)
        if (box.clickedButton() == shown[i]) return buttons[i];
    // When no listed button was clicked the last one answers; an empty list answers Cancel.
    return buttons.empty() ? PromptButton::Cancel : buttons.back();
}

std::optional<QString> QtPrompter::ChooseFolder(const QString& title, const QString& startFolder,
                                                bool allowNewFolder) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // A read-only chooser offers no "new folder" action.
    if (!allowNewFolder) options |= QFileDialog::ReadOnly;
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, startFolder, options);
    // An empty name means the user cancelled.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> QtPrompter::ChooseColor(const QString& caption, const QString& current) {
    // A name the dialog does not know starts it at white.
    const QColor start = QColor::isValidColorName(current) ? QColor(current) : QColor(Qt::white);
    const QColor chosen = QColorDialog::getColor(start, parent_, caption);
    if (!chosen.isValid()) return std::nullopt;
    // name gives lower-case hex, so "#1a2b3c" comes back as "#1A2B3C".
    return chosen.name(QColor::HexRgb).toUpper();
}

std::optional<QString> QtPrompter::ChoosePicture(const QString& title, const QString& startFolder) {
    // The first filter lists all five kinds, so it is the one the dialog opens with.
    const QString file = QFileDialog::getOpenFileName(
        parent_, title, startFolder,
        "All (*.gif *.jpg *.jpeg *.bmp *.png *.webp);;GIF Image (*.gif);;"
        "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;PNG Image (*.png);;"
        "WebP Image (*.webp)");
    if (file.isEmpty()) return std::nullopt;
    return file;
}

std::optional<QString> QtPrompter::ChooseSpreadsheet(const QString& title,
                                                     const QString& startFolder, bool forSaving) {
    const QString filter = "CSV Spreadsheet (*.csv);;All Files (*)";
    // For saving the dialog proposes the name items.csv inside startFolder.
    const QString file =
        // The caller asks before it replaces a file.
        forSaving ? QFileDialog::getSaveFileName(parent_, title, startFolder + "/items.csv", filter,
                                                 nullptr, QFileDialog::DontConfirmOverwrite)
                  : QFileDialog::getOpenFileName(parent_, title, startFolder, filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
}

std::optional<PriceChange> QtPrompter::AskPriceChange(const QString& caption) {
    // The layout, and through it every widget, belongs to this dialog on the stack, so all are
    // deleted on return.
    QDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    auto* form = new QFormLayout(&dialog);
    auto* kind = new QComboBox;
    kind->addItems({"By a percentage", "By an amount"});
    auto* amount = new QDoubleSpinBox;
    // Up to a billion either way with three decimals; negative values lower prices.
    amount->setRange(-1e9, 1e9);
    amount->setDecimals(3);
    auto* variants = new QCheckBox("&Variants too");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow("&Change:", kind);
    form->addRow("&By (negative lowers):", amount);
    form->addRow(variants);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Index 0, "By a percentage", marks a percentage change; the amount and the checkbox follow.
    return PriceChange{kind->currentIndex() == 0, amount->value(), variants->isChecked()};
}

std::optional<int> QtPrompter::ChooseFromList(const QString& caption, const QString& label,
                                              const QStringList& choices) {
    bool ok = false;
    // A fixed, non-editable list starting at the first choice; ok stays false on cancel.
    const QString chosen = QInputDialog::getItem(parent_, caption, label, choices, 0, false, &ok);
    if (!ok) return std::nullopt;
    // The index is found by text, so duplicate choices always answer the first of them.
    return int(choices.indexOf(chosen));
}
