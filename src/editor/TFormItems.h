#pragma once

#include <map>
#include <optional>
#include <string>

#include "RecordListPage.h"
#include "catalog/MXCatalog.h"

class ItemFilterModel;
class ItemTableModel;
class QComboBox;
class QLineEdit;
class QTableView;
class TFormItemInfo;
class EditorContext;

// The items page: the table of every item with its search and category filter, Add, and Modify
// and Remove for the table's current item, and the actions on the selected rows.
class TFormItems : public RecordListPage {
    Q_OBJECT
public:
    explicit TFormItems(EditorContext& main, QWidget* parent = nullptr);

    // Refills the table, which keeps its place; Modify and Remove show only when there are
    // items. The items were changed elsewhere, so Undo forgets.
    void FillItemLists();
    void Reload() override { FillItemLists(); }

    void LMDButtonAddClick() override;
    void LMDButtonModifyClick() override;
    void LMDButtonRemoveClick() override;

    // Edit > Undo: puts back the items and categories as they were before the last action on
    // the table's selection. False when there is none to take back.
    bool UndoBulkAction();

    QLineEdit* LMDEditSearch;
    QComboBox* ComboBoxCategoryFilter;  // the item data hold category IDs; "" for all
    QTableView* TableItems;
    QPushButton *LMDButtonPrice, *LMDButtonAddToCategory, *LMDButtonRemoveFromCategory,
        *LMDButtonDuplicate, *LMDButtonDelete;
    ItemTableModel* Items() const { return model_; }
    ItemFilterModel* Filter() const { return filter_; }

private:
    TFormItemInfo& Editor() const;
    void OpenItem(const std::string& id);
    // The item Modify and Remove act on: the current row when selected, else the first selected
    // one; empty for none.
    std::string CurrentId() const;
    // The selected rows' item IDs, top to bottom as shown.
    std::vector<std::string> SelectedIds() const;
    void FillCategoryFilter();
    void RefillTable();
    // Remembers the items and categories so Undo can put them back, and ends with the catalog
    // marked unsaved and the page refilled.
    void BeginBulk();
    void EndBulk(const QString& status);
    void ForgetUndo();

    void LMDButtonPriceClick();
    void CategoryClick(bool add);
    void LMDButtonDuplicateClick();
    void LMDButtonDeleteClick();

    EditorContext& main_;
    ItemTableModel* model_;
    ItemFilterModel* filter_;
    struct Snapshot {
        std::map<std::string, MXItem> items;
        std::map<std::string, MXCategory> categories;
    };
    std::optional<Snapshot> undo_;
};
