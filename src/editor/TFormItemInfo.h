#pragma once

#include <map>
#include <string>

#include "EditorPage.h"
#include "catalog/MXVariant.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class PictureStrip;
class RecordPicture;
class EditorContext;
class TFormVariants;

// The item editor: every field of one item, its categories, picture and variants. OK checks the
// input and stores the item into the open catalog, keeping the categories' ItemIDs in step.
class TFormItemInfo : public EditorPage {
    Q_OBJECT
public:
    explicit TFormItemInfo(EditorContext& main, QWidget* parent = nullptr);
    ~TFormItemInfo() override;

    void LoadNewItem();
    void LoadItem(const std::string& id);

    // False when a check refused the edits; the page then stays.
    bool LMDButtonOKClick();
    void LMDButtonCancelClick();
    void LMDButtonVaddClick();
    void LMDButtonVmodifyClick();
    void LMDButtonVremoveClick();

    QLineEdit *LMDEditSKU, *LMDEditName, *LMDMaskEditPrice, *LMDMaskEditCompareAt, *LMDEditStock,
        *LMDMaskEditFS, *LMDMaskEditIFS, *LMDMaskEditFSM, *LMDMaskEditIFSM;
    QCheckBox* LMDCheckBoxDraft;
    QCheckBox *LMDCheckBoxFlat, *LMDCheckBoxTax;
    QLineEdit *LMDMaskEditItemCount, *LMDMaskEditWeight, *LMDEditKeywords, *LMDMaskEditDefQty;
    QComboBox* ComboBoxQtySel;
    QListWidget* ListBoxCategory;
    QLineEdit* LMDEditSDesc;
    QPlainTextEdit* LMDMemoLDesc;
    RecordPicture* Picture;  // ImageItem, LMDButtonItem, LMDCheckBoxRemItem
    PictureStrip* Pictures;  // the extra pictures
    QListWidget* ListBoxVariants;
    QPushButton *LMDButtonVadd, *LMDButtonVmodify, *LMDButtonVremove;
    // Opens and closes PanelMore: shipping, tax and the other settings few items need.
    QToolButton* LMDButtonMore;
    QWidget* PanelMore;
    QLabel* ID;  // hidden: the edited item's ID, "0" for a new one
    QPushButton *LMDButtonOK, *LMDButtonCancel;
    TFormVariants* FormVariants;

    // The edited item's variants until OK stores them or Cancel drops them.
    std::map<std::string, MXVariant> WorkingVariants;

private:
    // The variant dialog, modal over the window the page is shown in.
    bool RunVariantDialog();
    bool NameOrSkuInUse() const;
    // Lists the working variants; FillVariantList also notes the change.
    void ListVariants();
    void FillVariantList();
    std::string SelectedVariant(const char* caption, const char* message) const;
    void Done(const QString& status);
    // The item's ID as refusals name it.
    std::string ShownId() const;

    EditorContext& main_;
};
