/*
 * Keeps an item's extra pictures as entries of source file, stored number, alt text and thumbnail,
 * mirrored in the thumbnail list. Load fills them from the stored pictures; Add, Remove and the
 * move buttons change only the entries, set changed_, rebuild the list through Fill and emit
 * edited. The alt edit writes into the entry at shown_, which ShowAlt keeps equal to the selected
 * row. Apply, after MaySave, writes them in list order under new numbers and reloads.
 */
#include "PictureStrip.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "CatalogText.h"
#include "Prompter.h"
#include "catalog/CatalogRules.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "generator/PictureFile.h"

namespace {

// Thumbnail edge in pixels; the list is this plus 16 high, room for one row of icons.
constexpr int kThumbnail = 40;

QPushButton* NewButton(const char* objectName, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    return button;
}

// Reads the bytes as three per pixel and scales to fit 40 by 40 with proportions kept, so 200 by
// 100 becomes 40 by 20.
QIcon Thumbnail(const Picture& picture) {
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                       QImage::Format_RGB888);
    return QIcon(QPixmap::fromImage(
        image.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

PictureStrip::PictureStrip(const QString& errorCaption, Prompter& prompter, QObject* parent)
    : QObject(parent),
      ListBoxPictures(new QListWidget),
      LMDButtonPicAdd(NewButton("LMDButtonPicAdd", "Add...", "Add a picture after the others")),
      LMDButtonPicRemove(NewButton("LMDButtonPicRemove", "Remove", "Remove the selected picture")),
      LMDButtonPicLeft(NewButton("LMDButtonPicLeft", "<", "Move the selected picture left")),
      LMDButtonPicRight(NewButton("LMDButtonPicRight", ">", "Move the selected picture right")),
      LMDEditPicAlt(new QLineEdit),
      controls_(new QWidget),
      errorCaption_(errorCaption),
      prompter_(prompter) {
    ListBoxPictures->setObjectName("ListBoxPictures");
    ListBoxPictures->setViewMode(QListView::IconMode);
    ListBoxPictures->setFlow(QListView::LeftToRight);
    ListBoxPictures->setWrapping(false);
    ListBoxPictures->setIconSize(QSize(kThumbnail, kThumbnail));
    ListBoxPictures->setFixedHeight(kThumbnail + 16);
    ListBoxPictures->setToolTip("More pictures of this item, shown after the main one");
    LMDEditPicAlt->setObjectName("LMDEditPicAlt");
    LMDEditPicAlt->setToolTip("What the selected picture shows, for those who cannot see it");
    auto* caption = new QLabel("More Images:");
    // One row: the thumbnails, then the buttons above the selected picture's alt text.
    auto* layout = new QHBoxLayout(controls_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(ListBoxPictures, 1);
    auto* side = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {LMDButtonPicAdd, LMDButtonPicRemove, LMDButtonPicLeft, LMDButtonPicRight})
        buttons->addWidget(b);
    side->addLayout(buttons);
    auto* alt = new QHBoxLayout;
    alt->addWidget(new QLabel("Alt Text:"));
    alt->addWidget(LMDEditPicAlt, 1);
    side->addLayout(alt);
    layout->addLayout(side, 1);

    connect(LMDButtonPicAdd, &QPushButton::clicked, this, &PictureStrip::LMDButtonPicAddClick);
    connect(LMDButtonPicRemove, &QPushButton::clicked, this,
            &PictureStrip::LMDButtonPicRemoveClick);
    connect(LMDButtonPicLeft, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(LMDButtonPicRight, &QPushButton::clicked, this, [this] { Move(1); });
    connect(ListBoxPictures, &QListWidget::currentRowChanged, this, [this] { ShowAlt(); });
    connect(LMDEditPicAlt, &QLineEdit::textEdited, this, [this](const QString& text) {
        // shown_ is -1 while nothing is selected, so no text is written into a missing entry.
        if (shown_ < 0 || shown_ >= static_cast<int>(entries_.size())) return;
        entries_[shown_].alt = text;
        changed_ = true;
        emit edited();
    });
}

void PictureStrip::Load(const MXCatalog& catalog, const std::string& itemId,
                        const std::vector<std::string>& alts, Rgb background) {
    background_ = background;
    itemId_ = itemId;
    loadedAlts_.clear();
    entries_.clear();
    changed_ = false;
    // A new item or a folderless catalog lists nothing. Alt n goes with picture n + 2, and a
    // missing file drops its alt too: with 2 and 4 present and 3 missing, the entries keep stored
    // numbers 2 and 4.
    for (size_t n = 0; n < alts.size() && !itemId.empty() && !catalog.CatalogFolder.empty(); ++n) {
        const int number = static_cast<int>(n) + 2;
        const std::string path = ItemPicturePath(catalog, itemId, number);
        if (!IsRegularFile(path)) continue;
        loadedAlts_.push_back(alts[n]);
        Entry entry{number, path, FromCatalogText(alts[n]), {}};
        Picture picture;
        PictureSize full;
        if (readPicture(path, picture, full, nullptr, {}, background_))
            entry.icon = Thumbnail(picture);
        entries_.push_back(std::move(entry));
    }
    Fill(entries_.empty() ? -1 : 0);
}

void PictureStrip::Fill(int selected) {
    shown_ = -1;
    ListBoxPictures->clear();
    for (size_t n = 0; n < entries_.size(); ++n)
        ListBoxPictures->addItem(new QListWidgetItem(entries_[n].icon, QString::number(n + 2)));
    ListBoxPictures->setCurrentRow(selected);
    // Called directly because setCurrentRow emits no currentRowChanged when the row stays the
    // same, e.g. from -1 to -1 for an empty strip.
    ShowAlt();
}

void PictureStrip::ShowAlt() {
    shown_ = ListBoxPictures->currentRow();
    const bool any = shown_ >= 0 && shown_ < static_cast<int>(entries_.size());
    LMDEditPicAlt->setText(any ? entries_[shown_].alt : QString());
    LMDEditPicAlt->setEnabled(any);
}

// The same checks as the main picture's: the file must decode as a picture.
void PictureStrip::LMDButtonPicAddClick() {
    if (entries_.size() >= static_cast<size_t>(kMaxExtraPictures)) {
        prompter_.ShowMessage(
            errorCaption_,
            "An item can have at most " + QString::number(kMaxExtraPictures) + " more pictures.",
            PromptIcon::Error);
        return;
    }
    // Opens where the last chosen file was, else in the current folder.
    const QString start = lastFile_.isEmpty() ? QDir::currentPath() : QFileInfo(lastFile_).path();
    const std::optional<QString> file = prompter_.ChoosePicture("Open", start);
    if (!file) return;
    lastFile_ = *file;
    Picture picture;
    PictureSize full;
    std::string why;
    // The file is decoded here only to check it and make its thumbnail; Apply converts it again
    // from its path.
    if (!readPicture(ToCatalogText(*file), picture, full, &why, {}, background_)) {
        prompter_.ShowMessage(
            errorCaption_,
            FromCatalogText(ItemFieldProblem(itemId_.empty() ? "(new)" : itemId_, "Pictures", why)),
            PromptIcon::Error);
        return;
    }
    // Stored number 0 never equals a number from 2 up, so Apply always writes this entry.
    entries_.push_back({0, ToCatalogText(*file), QString(), Thumbnail(picture)});
    changed_ = true;
    Fill(static_cast<int>(entries_.size()) - 1);
    emit edited();
}

void PictureStrip::LMDButtonPicRemoveClick() {
    const int row = ListBoxPictures->currentRow();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    entries_.erase(entries_.begin() + row);
    changed_ = true;
    // Selects the same position, or the new last entry; removing the only one gives min(0, -1) =
    // -1, no selection.
    Fill(std::min(row, static_cast<int>(entries_.size()) - 1));
    emit edited();
}

void PictureStrip::Move(int step) {
    const int row = ListBoxPictures->currentRow();
    const int to = row + step;
    // Stepping past either end does nothing, e.g. row 0 with step -1 gives -1.
    if (row < 0 || to < 0 || to >= static_cast<int>(entries_.size())) return;
    std::swap(entries_[row], entries_[to]);
    changed_ = true;
    Fill(to);
    emit edited();
}

bool PictureStrip::MaySave(const MXCatalog& catalog) {
    // Without a folder Load lists nothing, so any entries then are newly chosen and have nowhere
    // to go.
    if (!catalog.CatalogFolder.empty() || entries_.empty()) return true;
    prompter_.ShowMessage(errorCaption_, "You must save your catalog before you can add images.",
                          PromptIcon::Error);
    return false;
}

// Every picture is written beside its final name first, so a picture that moves is read before
// another takes its place; after a failure nothing has changed.
std::vector<std::string> PictureStrip::Apply(const MXCatalog& catalog, const std::string& itemId) {
    std::vector<std::string> alts;
    if (catalog.CatalogFolder.empty()) return alts;
    std::vector<std::pair<std::string, std::string>> staged;
    for (size_t n = 0; n < entries_.size(); ++n) {
        const Entry& entry = entries_[n];
        const int number = static_cast<int>(n) + 2;
        // One trimmed alt per entry, in list order, even for entries that need no writing.
        alts.push_back(StorableText(ToCatalogText(entry.alt.trimmed()), false));
        const std::string target = ItemPicturePath(catalog, itemId, number);
        // An entry already stored under its new number stays. After removing picture 2 of 2, 3 and
        // 4, the old 3 and 4 move to 2 and 3 and are both rewritten.
        if (entry.stored == number && entry.source == target) continue;
        const std::string temp = target + ".editing";
        std::string error;
        if (!convertPictureToJpeg(entry.source, temp, background_, &error)) {
            prompter_.ShowMessage(errorCaption_,
                                  "The image could not be saved: " + FromCatalogText(error),
                                  PromptIcon::Error);
            // Removes the failed partial file and every staged one; the stored pictures were never
            // touched.
            std::remove(temp.c_str());
            for (const auto& [written, name] : staged) std::remove(written.c_str());
            return loadedAlts_;  // nothing changed
        }
        staged.emplace_back(temp, target);
    }
    // Only now do the temporary files replace their targets, in list order.
    for (const auto& [temp, target] : staged) std::rename(temp.c_str(), target.c_str());
    // Removes the numbers past the last kept picture up to the highest possible one,
    // kMaxExtraPictures + 1; with three pictures kept, removal starts at 5.
    for (int number = static_cast<int>(alts.size()) + 2; number <= kMaxExtraPictures + 1; ++number)
        std::remove(ItemPicturePath(catalog, itemId, number).c_str());
    // Reloads so each entry's stored number and source match its file in data/, changed_ is
    // cleared and the new itemId is kept.
    Load(catalog, itemId, alts, background_);
    return alts;
}
