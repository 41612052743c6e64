#pragma once

#include "RecordListPage.h"

class CategoryTree;
class EditorContext;
class TFormCatInfo;

// The categories page: Add, Modify and Remove for the selected category, and the category tree with
// the count of items in each, where a category is dragged to its new parent.
class TFormCat : public RecordListPage {
    Q_OBJECT
public:
    explicit TFormCat(EditorContext& main, QWidget* parent = nullptr);

    // Refills the tree; Modify and Remove show only when there are categories.
    void FillCategoryLists();
    void Reload() override { FillCategoryLists(); }

    void LMDButtonAddClick() override;
    void LMDButtonModifyClick() override;
    void LMDButtonRemoveClick() override;

    // A drop on the tree: `parentId` (empty: none) becomes the category's parent unless that
    // would make a cycle.
    void MoveCategory(const std::string& id, const std::string& parentId);

    CategoryTree* TreeCategories;

private:
    TFormCatInfo& Editor() const;
    // The category selected in the tree; empty for none.
    std::string CurrentId() const;

    EditorContext& main_;
};
