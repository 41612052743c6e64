#include "QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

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
    std::vector<QAbstractButton*> shown;
    for (PromptButton b : buttons) {
        const QMessageBox::StandardButton standard = ToStandard(b);
        shown.push_back(standard != QMessageBox::NoButton
                            ? box.addButton(standard)
                            : box.addButton(OwnText(b), QMessageBox::AcceptRole));
    }
    if (!shown.empty()) box.setEscapeButton(shown.back());
    box.exec();
    for (size_t i = 0; i < shown.size(); ++i)
        if (box.clickedButton() == shown[i]) return buttons[i];
    return buttons.empty() ? PromptButton::Cancel : buttons.back();
}

std::optional<QString> QtPrompter::ChooseFolder(const QString& title, const QString& startFolder,
                                                bool allowNewFolder) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // A read-only chooser offers no "new folder" action.
    if (!allowNewFolder) options |= QFileDialog::ReadOnly;
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, startFolder, options);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> QtPrompter::ChoosePicture(const QString& title, const QString& startFolder) {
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
    const QString file =
        forSaving ? QFileDialog::getSaveFileName(parent_, title, startFolder + "/items.csv", filter)
                  : QFileDialog::getOpenFileName(parent_, title, startFolder, filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
}
