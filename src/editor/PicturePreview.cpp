/*
 * Fits decoded pictures into a preview box: LoadFile decodes a file over the set background, keeps
 * the pixels, shows them as a pixmap and sizes the label with FitPreview, while Reset returns it
 * to a hidden, empty box.
 */
#include "PicturePreview.h"

#include <QImage>
#include <QPixmap>

#include "CatalogText.h"
#include "generator/PictureFile.h"

QSize FitPreview(int width, int height, QSize box) {
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const int fitted = static_cast<int>(box.height() * ratio);
    // For 100 by 200 pixels in 75 by 60 the ratio 0.5 gives 30 wide, 60 high; for 200 by 100 it
    // gives 120, too wide, so 75 by 37 (37.5 truncated).
    if (fitted <= box.width()) return {fitted, box.height()};
    return {box.width(), static_cast<int>(box.width() / ratio)};
}

PicturePreview::PicturePreview(const char* objectName, QSize box, QWidget* parent)
    : QLabel(parent), box_(box) {
    setObjectName(objectName);
    setScaledContents(true);  // the picture is stretched into the box
    Reset();
}

void PicturePreview::Reset() {
    picture_ = Picture{};
    clear();
    setFixedSize(box_);
    hide();
}

bool PicturePreview::LoadFile(const QString& path, QString* error) {
    Picture loaded;
    PictureSize fullSize;
    std::string why;
    if (!readPicture(ToCatalogText(path), loaded, fullSize, &why, {}, background_)) {
        if (error) *error = FromCatalogText(why);
        return false;
    }
    picture_ = std::move(loaded);  // the reader never accepts a picture without pixels
    const QImage image(picture_.rgb.data(), picture_.width, picture_.height, picture_.width * 3,
                       QImage::Format_RGB888);
    setPixmap(QPixmap::fromImage(image));
    setFixedSize(FitPreview(picture_.width, picture_.height, box_));
    show();
    return true;
}
