/*
 * Builds the category editor and moves one category between the open catalog and the page's
 * widgets. LoadNewCategory or LoadCategory fills the fields and the parent list. OK checks the
 * name and picture, writes the category back, reparents it and returns through Done to the
 * categories page, which Done refreshes. The hidden ID label carries the edited category's ID
 * between these calls, with "0" meaning the category is not yet in the catalog. The parent list's
 * rows map back to category IDs through the catalog (ListRow, CategoryIdAtRow), so the list must
 * be filled by ListCategoryTree before OK reads its selected row.
 */
#include "TFormCatInfo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "EditorContext.h"
#include "EditorLists.h"
#include "InputValues.h"
#include "MemoEdit.h"
#include "OkCancelRow.h"
#include "PageHost.h"
#include "PicturePreview.h"
#include "Prompter.h"
#include "RecordPicture.h"
#include "TFormCat.h"
#include "catalog/CatalogRules.h"
#include "catalog/RecordId.h"
#include "generator/PictureFile.h"

namespace {

// Caption of this page's error messages, also handed to the picture control for its own messages.
const char kErrorCaption[] = "Category Error";

QLabel* Note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TFormCatInfo::TFormCatInfo(EditorContext& main, QWidget* parent)
    : EditorPage("FormCatInfo", "Category Information", parent),
      LMDCatName(new QLineEdit),
      LMDMemoCatDesc(new MemoEdit("LMDMemoCatDesc")),
      Picture(new RecordPicture("Cat", kErrorCaption,
                                "This is the picture associated with this category (optional)",
                                main.Prompts(), kSmallPreview, this)),
      ListBoxCategory(new QListWidget),
      LMDCheckBoxNoParent(new QCheckBox("No Parent?")),
      ListBoxSubcats(new QListWidget),
      ListBoxItems(new QListWidget),
      ID(new QLabel("0")),
      main_(main) {
    LMDCatName->setObjectName("LMDCatName");
    LMDCatName->setToolTip("This is the uniqe name of this category");
    LMDMemoCatDesc->setToolTip(
        "This is the text that customers will read to find out more about this category");
    ListBoxCategory->setObjectName("ListBoxCategory");
    LMDCheckBoxNoParent->setObjectName("LMDCheckBoxNoParent");
    ListBoxSubcats->setObjectName("ListBoxSubcats");
    ListBoxItems->setObjectName("ListBoxItems");
    MarkAsPicker(ListBoxSubcats);  // shown for reference only
    MarkAsPicker(ListBoxItems);
    ID->setObjectName("ID");
    ID->hide();

    auto* background = new QGroupBox("Category Background");
    auto* form = new QFormLayout(background);
    form->addRow("Name:", LMDCatName);
    auto* descLabel = new QLabel("Long Description:\n(HTML is OK)");
    form->addRow(descLabel, LMDMemoCatDesc);
    form->addRow(Picture->Controls());
    body()->addWidget(background);

    auto* parentGroup = new QGroupBox("Parent Category");
    auto* parentGrid = new QGridLayout(parentGroup);
    parentGrid->addWidget(
        Note("If this category is a sub-category then select a parent from the list below. The "
             "parent can be deselected by checking the \"No Parent\" box to the left."),
        0, 0, 1, 2);
    // The check box sits in column 0 of row 2, level with the top of the parent list in column 1,
    // while the list's caption takes row 1 above the list.
    parentGrid->addWidget(LMDCheckBoxNoParent, 2, 0, Qt::AlignTop);
    parentGrid->addWidget(new QLabel("Select Parent:"), 1, 1);
    parentGrid->addWidget(ListBoxCategory, 2, 1);
    body()->addWidget(parentGroup);

    body()->addWidget(Note("For reference, sub-categories and  items in this category are below."));
    auto* reference = new QGridLayout;
    reference->addWidget(new QLabel("Sub-Categories"), 0, 0);
    reference->addWidget(new QLabel("Items"), 0, 1);
    reference->addWidget(ListBoxSubcats, 1, 0);
    reference->addWidget(ListBoxItems, 1, 1);
    body()->addLayout(reference);
    LetBodyGrow();

    AddOkCancelRow(body(), LMDButtonOK, LMDButtonCancel);
    body()->addWidget(ID);

    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormCatInfo::LMDButtonOKClick);
    // OK's check-and-store also serves as the page's confirm action, so both paths refuse the same
    // input.
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormCatInfo::LMDButtonCancelClick);
}

// Blanks every field for a category not yet in the catalog. ID "0" makes OK allocate a new ID, and
// the parent list excludes nothing, since a new category has nothing below it.
void TFormCatInfo::LoadNewCategory() {
    MXCatalog& catalog = main_.Catalog();
    catalog.ClearCategoryRows();
    LMDCatName->clear();
    LMDMemoCatDesc->clear();
    LMDCheckBoxNoParent->setChecked(false);
    Picture->Reset();
    Picture->Preview->SetBackground(pageBackground(catalog));
    ID->setText("0");
    ListBoxCategory->clear();
    ListCategoryTree(ListBoxCategory, catalog, {});
    ListBoxSubcats->clear();
    ListBoxItems->clear();
}

// Categories.at throws for an id the catalog lacks, so the caller must pass an existing category.
void TFormCatInfo::LoadCategory(const std::string& id) {
    MXCatalog& catalog = main_.Catalog();
    catalog.ClearCategoryRows();
    const MXCategory& category = catalog.Categories.at(id);
    LMDCatName->setText(FromCatalogText(category.Name));
    LMDMemoCatDesc->setPlainText(FromCatalogLines(category.Desc));
    // The box stays unchecked even for a root category; such a category shows with no parent row
    // selected.
    LMDCheckBoxNoParent->setChecked(false);
    Picture->Preview->SetBackground(pageBackground(catalog));
    Picture->ShowStored(RecordPicturePath(catalog, "c", id));
    ID->setText(FromCatalogText(id));

    // The category and everything below it cannot become its parent: that would make a cycle.
    ListBoxCategory->clear();
    ListCategoryTree(ListBoxCategory, catalog, CategoryWithDescendants(catalog, id));
    // A parent is selected only when it exists and its recorded row lies inside this list, so
    // setCurrentRow never gets a negative or too-large row.
    if (auto parent = catalog.Categories.find(category.Parent);
        !category.Parent.empty() && parent != catalog.Categories.end()) {
        const int row = parent->second.ListRow;
        if (row >= 0 && row < ListBoxCategory->count()) ListBoxCategory->setCurrentRow(row);
    }

    ListBoxSubcats->clear();
    for (const std::string& child : category.Children)
        if (auto found = catalog.Categories.find(child); found != catalog.Categories.end())
            InsertByName(ListBoxSubcats, found->second.Name, child);
    ListBoxItems->clear();
    for (const std::string& itemId : category.ItemIDs)
        if (auto found = catalog.Items.find(itemId); found != catalog.Items.end())
            InsertByName(ListBoxItems, found->second.Name, itemId);
}

// The name and picture checks run before any ID is allocated, so a refused edit leaves the ID
// label and the catalog untouched.
bool TFormCatInfo::LMDButtonOKClick() {
    MXCatalog& catalog = main_.Catalog();
    if (!CategoryNameComplete(ToCatalogText(LMDCatName->text()))) {
        main_.Prompts().ShowMessage(kErrorCaption, "You must supply a catagory name.",
                                    PromptIcon::Error);
        return false;
    }
    if (!Picture->MaySave(catalog)) return false;
    // The new ID is kept in the label, so the picture path and the catalog entry below use the
    // same ID.
    if (ID->text() == "0") ID->setText(FromCatalogText(NewRecordId(catalog.Categories)));
    const std::string id = ToCatalogText(ID->text());
    // The parent's row is read before anything changes; the rows belong to this page's list.
    const int parentRow = LMDCheckBoxNoParent->isChecked() ? -1 : SelectedRow(ListBoxCategory);
    // With the box checked, parentRow is -1 and parentId is empty, so the category becomes a root.
    // Otherwise, if row 2 is selected, the ID recorded for row 2 becomes the parent.
    const std::string parentId = parentRow < 0 ? std::string() : catalog.CategoryIdAtRow(parentRow);

    // operator[] creates the entry for a new ID and returns the existing one otherwise. Only ID,
    // name and description are written here; the parent link is left to ReparentCategory.
    MXCategory& category = catalog.Categories[id];
    category.ID = id;
    category.Name = ToCatalogText(LMDCatName->text().trimmed());
    category.Desc = ToCatalogLines(LMDMemoCatDesc->toPlainText());
    Picture->Apply(RecordPicturePath(catalog, "c", id));
    catalog.Saved = false;
    // The list never offers the category or one below it, so the move cannot make a cycle.
    ReparentCategory(catalog, id, parentId);
    main_.RefreshStoreInfo();
    Done("Category Updated: " + LMDCatName->text());
    return true;
}

// Nothing in the catalog changes before OK, so Cancel only has to ask the user about inputs that
// changed and then leave.
void TFormCatInfo::LMDButtonCancelClick() {
    if (!ConfirmCancelChanges(main_.Prompts(), InputsChanged())) return;
    Done("Category Changes Ignored");
}

// Shared exit of OK and Cancel. It refills the categories page so new names and parents show
// before that page appears. The static_cast relies on the page registered as kPageCategories being
// a TFormCat.
void TFormCatInfo::Done(const QString& status) {
    main_.SetStatus(status);
    auto* categories = static_cast<TFormCat*>(main_.Pages()->Page(kPageCategories));
    categories->FillCategoryLists();
    main_.ShowPage(kPageCategories);
}
