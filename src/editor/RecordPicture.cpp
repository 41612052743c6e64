/*
 * Builds a record's picture controls and tracks whether a new picture was chosen on this visit to
 * the page. The calls run in this order: Reset or ShowStored when the page loads, BrowseClick to
 * preview a file, MaySave before OK, then Apply with the final path. Only Apply touches the data
 * folder. It deletes the file when the remove box is checked, or writes the preview's picture as
 * JPEG when one was chosen.
 */
#include "RecordPicture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "CatalogText.h"
#include "JpegPictureFile.h"
#include "PicturePreview.h"
#include "Prompter.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"

RecordPicture::RecordPicture(const QString& kind, const QString& errorCaption, const QString& hint,
                             Prompter& prompter, QSize box, QObject* parent)
    : QObject(parent),
      Preview(new PicturePreview(("Image" + kind).toLatin1().constData(), box)),
      Browse(new QPushButton("Browse...")),
      Remove(new QCheckBox("Remove Image?")),
      controls_(new QWidget),
      errorCaption_(errorCaption),
      prompter_(prompter) {
    Browse->setObjectName("LMDButton" + kind);
    Browse->setToolTip("Get Image...");
    Remove->setObjectName("LMDCheckBoxRem" + kind);
    Remove->setToolTip("Check this box to remove this image from your catalog.");
    auto* caption = new QLabel("Image:");
    caption->setToolTip(hint);

    auto* layout = new QHBoxLayout(controls_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only a preview taller than the small preview gets the stacked layout; one of the small size
    // or lower stays on a single row with its caption and buttons.
    if (box.height() > kSmallPreview.height()) {
        // A large preview stands alone in its row, under its caption and above its buttons.
        auto* column = new QVBoxLayout;
        column->addWidget(caption);
        // The box keeps its room while empty, so the page does not jump when a picture comes.
        auto* room = new QWidget;
        room->setFixedSize(box);
        auto* roomLayout = new QVBoxLayout(room);
        roomLayout->setContentsMargins(0, 0, 0, 0);
        roomLayout->addWidget(Preview, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addWidget(room);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Browse);
        buttons->addWidget(Remove);
        buttons->addStretch(1);
        column->addLayout(buttons);
        layout->addLayout(column, 1);
    } else {
        layout->addWidget(caption);
        layout->addWidget(Preview, 0, Qt::AlignCenter);
        layout->addWidget(Browse);
        layout->addWidget(Remove);
        layout->addStretch(1);
    }
    connect(Browse, &QPushButton::clicked, this, &RecordPicture::BrowseClick);
    // Puts the controls in the new-record state before any page load.
    Reset();
}

void RecordPicture::Reset() {
    Preview->Reset();
    chosen_ = false;
    Remove->setChecked(false);
}

void RecordPicture::ShowStored(const std::string& path) {
    Reset();
    // An empty path or a missing or non-regular file leaves the preview empty; no error text is
    // asked for when a stored file is loaded.
    if (!path.empty() && IsRegularFile(path)) Preview->LoadFile(FromCatalogText(path), nullptr);
}

void RecordPicture::BrowseClick() {
    // The file dialog opens in the folder of the last chosen file, or in the current directory the
    // first time.
    const QString start = lastFile_.isEmpty() ? QDir::currentPath() : QFileInfo(lastFile_).path();
    const std::optional<QString> file = prompter_.ChoosePicture("Open", start);
    if (!file) return;
    // The file is remembered even when loading it then fails, so the next Browse starts in its
    // folder.
    lastFile_ = *file;
    QString error;
    if (!Preview->LoadFile(*file, &error)) {
        prompter_.ShowMessage(errorCaption_, error, PromptIcon::Error);
        return;
    }
    // chosen_ is set only after a successful load, so a failed load leaves it as it was.
    chosen_ = true;
}

bool RecordPicture::MaySave(const MXCatalog& catalog) {
    // Passes when the catalog already has a folder or nothing new was chosen. Only a picture
    // chosen for a catalog that has no folder is refused.
    if (!catalog.CatalogFolder.empty() || !chosen_) return true;
    prompter_.ShowMessage(errorCaption_, "You must save your catalog before you can add images.",
                          PromptIcon::Error);
    return false;
}

// GIF, JPEG and BMP files all decode into the preview's picture, which is written out whole.
void RecordPicture::Apply(const std::string& path) {
    if (path.empty()) return;
    if (Remove->isChecked()) {
        // A checked remove box takes precedence over a newly chosen picture.
        std::remove(path.c_str());
        return;
    }
    // Without a new choice the stored file stays as it is.
    if (!chosen_) return;
    std::string error;
    if (!WritePictureJpeg(Preview->picture(), path, &error))
        prompter_.ShowMessage(errorCaption_,
                              "The image could not be saved: " + FromCatalogText(error),
                              PromptIcon::Error);
}

std::string RecordPicturePath(const MXCatalog& catalog, const char* prefix, const std::string& id) {
    if (catalog.CatalogFolder.empty()) return {};
    // For example, folder /shop, prefix "c" and ID 12 give /shop/data/c12.jpg.
    return catalog.CatalogFolder + "/data" + "/" + prefix + id + ".jpg";
}
