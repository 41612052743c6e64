#pragma once

#include <QLabel>
#include <QSize>

#include "generator/Picture.h"

// The small box of the logo, background and category previews.
inline constexpr QSize kSmallPreview{75, 60};

// The preview size of a picture of `width` by `height` pixels (height not 0) in `box`: as high as
// the box and as wide as the proportions give, but never wider than the box; truncated, not
// rounded.
QSize FitPreview(int width, int height, QSize box = kSmallPreview);

// A picture box that shows a loaded picture stretched to its FitPreview size in the box and
// keeps the decoded picture for writing it out later.
class PicturePreview : public QLabel {
    Q_OBJECT
public:
    explicit PicturePreview(const char* objectName, QSize box = kSmallPreview,
                            QWidget* parent = nullptr);

    // Hidden, the size of the box, without a picture.
    void Reset();
    // Reads a GIF, JPEG, BMP, PNG or WebP file, told apart by its content. On success the
    // preview shows it, fitted; on failure nothing changes and `error` says why.
    bool LoadFile(const QString& path, QString* error);
    // The colour transparent pictures are laid over from now on: the store's page background.
    void SetBackground(Rgb colour) { background_ = colour; }
    const Picture& picture() const { return picture_; }

private:
    QSize box_;
    Picture picture_;
    Rgb background_;
};
