#pragma once

#include <QString>

class EditorContext;

// File > Import Items... and Export Items...: the open catalog's items from and to a CSV
// spreadsheet (ours, or a Shopify or WooCommerce product export when its header says so), as
// `marlix import` and `marlix export` do. The import shows its problems, or its summary for a
// yes or no, before anything changes, and its pictures' progress in a dialog whose Cancel stops
// it; imported items stay in memory until Save, their pictures go into the data folder at once,
// as the item editor's do; what was renamed, skipped or not fetched is shown at the end.
class ItemSpreadsheetMenu {
public:
    explicit ItemSpreadsheetMenu(EditorContext& main) : main_(main) {}

    void ImportItemsClick();
    // `separator` ';' writes decimal commas, for spreadsheets set to a European locale. A file
    // that exists is replaced only after a question.
    void ExportItemsClick(char separator);

private:
    QString StartFolder() const;

    EditorContext& main_;
    QString lastFile_;
};
