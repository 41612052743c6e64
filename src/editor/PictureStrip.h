#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "generator/Picture.h"

class MXCatalog;
class Prompter;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The extra pictures of the item the item editor edits, in order, each with its alt text: a
// strip of thumbnails with Add, Remove and move left and right. Pictures chosen reach the
// catalog folder's data/ only through Apply, when the editor's OK is accepted.
class PictureStrip : public QObject {
    Q_OBJECT
public:
    PictureStrip(const QString& errorCaption, Prompter& prompter, QObject* parent = nullptr);

    QWidget* Controls() const { return controls_; }
    QListWidget* ListBoxPictures;
    QPushButton *LMDButtonPicAdd, *LMDButtonPicRemove, *LMDButtonPicLeft, *LMDButtonPicRight;
    QLineEdit* LMDEditPicAlt;  // the alt text of the selected picture

    // Shows the item's stored extra pictures (none for a new item, `itemId` empty).
    void Load(const MXCatalog& catalog, const std::string& itemId,
              const std::vector<std::string>& alts, Rgb background);
    void LMDButtonPicAddClick();
    void LMDButtonPicRemoveClick();
    void Move(int step);
    bool Changed() const { return changed_; }

    // A chosen picture needs a catalog folder to go into; shows the refusal.
    bool MaySave(const MXCatalog& catalog);
    // At OK, once the item's ID is final: writes the chosen pictures, renumbers the kept ones and
    // removes the rest. Returns the alt texts, one per picture; a failure is shown.
    std::vector<std::string> Apply(const MXCatalog& catalog, const std::string& itemId);

signals:
    void edited();

private:
    struct Entry {
        int stored = 0;      // its number in data/ (ItemPictureName), 0 for one chosen now
        std::string source;  // the file it comes from
        QString alt;
        QIcon icon;
    };
    void Fill(int selected);
    void ShowAlt();

    QWidget* controls_;
    QString errorCaption_;
    Prompter& prompter_;
    std::vector<Entry> entries_;
    Rgb background_;
    std::vector<std::string> loadedAlts_;
    std::string itemId_;  // empty for a new item
    QString lastFile_;
    int shown_ = -1;  // the entry whose alt text the edit shows
    bool changed_ = false;
};
