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

// The items page: the items by name with Add, Modify and Remove, and the table of every item
// with its search, category filter and the actions on the selected rows.
class TFormItems : public RecordListPage {
    Q_OBJECT
public:
    explicit TFormItems(EditorContext& main, QWidget* parent = nullptr);

    // Refills both lists and the table, which keeps its place; the modify and remove controls
    // show only when there are items. The items were changed elsewhere, so Undo forgets.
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
