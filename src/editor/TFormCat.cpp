/*
 * Shows the catalog's categories in a tree and carries out the list page's actions. Add and Modify
 * load the category editor page and switch to it. Remove deletes an empty category after a Yes,
 * and drags reparent a category through the tree's mayMove and move callbacks. Each change marks
 * the catalog unsaved, refreshes the store panel and refills the tree through FillCategoryLists.
 * That call also shows Modify and Remove only while there are categories.
 */
#include "TFormCat.h"

#include <QVBoxLayout>

#include "CatalogText.h"
#include "CategoryTree.h"
#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"
#include "TFormCatInfo.h"
#include "catalog/CatalogRules.h"

namespace {

const char kRemoveCaption[] = "Remove Category";

}  // namespace

TFormCat::TFormCat(EditorContext& main, QWidget* parent)
    : RecordListPage("FormCat", "Categories",
                     "Modify and Remove act on the category selected in the tree. Drag a "
                     "category onto another to move it below that one, or onto the free space "
                     "below the tree to make it a top category.",
                     parent),
      TreeCategories(new CategoryTree),
      main_(main) {
    TreeCategories->setMinimumHeight(240);
    body()->addWidget(TreeCategories, 1);
    LetBodyGrow();
    // The catalog rules answer the tree's mayMove question, and move applies an accepted drop.
    TreeCategories->mayMove = [this](const std::string& id, const std::string& parentId) {
        return ParentAllowed(main_.Catalog(), id, parentId);
    };
    TreeCategories->move = [this](const std::string& id, const std::string& parentId) {
        MoveCategory(id, parentId);
    };
    connect(TreeCategories, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        const std::string id = CategoryTree::RowId(row);
        // Activating a row opens that category in the editor; a row whose ID is not in the catalog
        // is ignored.
        if (main_.Catalog().Categories.count(id) == 0) return;
        Editor().LoadCategory(id);
        main_.ShowPage(kPageCatInfo);
    });
}

std::string TFormCat::CurrentId() const {
    const QList<QTreeWidgetItem*> selected = TreeCategories->selectedItems();
    // With nothing selected the ID is empty; Modify and Remove look it up and refuse when no
    // category matches.
    return selected.isEmpty() ? std::string() : CategoryTree::RowId(selected.first());
}

TFormCatInfo& TFormCat::Editor() const {
    // The cast requires the page registered at kPageCatInfo to be a TFormCatInfo.
    return *static_cast<TFormCatInfo*>(main_.Pages()->Page(kPageCatInfo));
}

void TFormCat::FillCategoryLists() {
    const MXCatalog& catalog = main_.Catalog();
    ShowRecordButtons(!catalog.Categories.empty());
    TreeCategories->Fill(catalog);
}

void TFormCat::LMDButtonAddClick() {
    Editor().LoadNewCategory();
    main_.ShowPage(kPageCatInfo);
}

void TFormCat::LMDButtonModifyClick() {
    const std::string id = CurrentId();
    // The count test also catches an empty or stale selection.
    if (main_.Catalog().Categories.count(id) == 0) {
        main_.Prompts().ShowMessage("Modify Category", "You must select a category to modify.",
                                    PromptIcon::Error);
        return;
    }
    Editor().LoadCategory(id);
    main_.ShowPage(kPageCatInfo);
}

void TFormCat::LMDButtonRemoveClick() {
    MXCatalog& catalog = main_.Catalog();
    auto found = catalog.Categories.find(CurrentId());
    if (found == catalog.Categories.end()) {
        main_.Prompts().ShowMessage(kRemoveCaption, "You must select a category to remove.",
                                    PromptIcon::Error);
        return;
    }
    // The ID is copied out of the map before the catalog is changed.
    const std::string id = found->first;
    // Only a category that CategoryRemovable accepts can go, and the refusal comes before the
    // Yes/No question.
    if (!CategoryRemovable(catalog, id)) {
        main_.Prompts().ShowMessage(kRemoveCaption, "Categories must be empty to be removed.",
                                    PromptIcon::Error);
        return;
    }
    if (main_.Prompts().Ask(kRemoveCaption, "Are you sure you want to remove this category?",
                            {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    RemoveCategory(catalog, id);
    catalog.Saved = false;
    main_.SetStatus("Category Removed.");
    main_.RefreshStoreInfo();
    FillCategoryLists();
    main_.ShowPage(kPageCategories);
}

void TFormCat::MoveCategory(const std::string& id, const std::string& parentId) {
    MXCatalog& catalog = main_.Catalog();
    auto category = catalog.Categories.find(id);
    // Dropping a category on its own parent changes nothing, not even the status line.
    if (category == catalog.Categories.end() || category->second.Parent == parentId) return;
    // When ReparentCategory refuses, the reason shows on the status line rather than in a message
    // box.
    if (!ReparentCategory(catalog, id, parentId)) {
        main_.SetStatus("A category cannot move below itself or one of its sub-categories.");
        return;
    }
    catalog.Saved = false;
    main_.SetStatus("Category Moved: " + FromCatalogText(category->second.Name));
    main_.RefreshStoreInfo();
    // FillCategoryLists rebuilds the tree from the catalog, so the moved category appears under
    // its new parent.
    FillCategoryLists();
}
