#pragma once

#include <QString>

class TFormMain;

// File > Import Items... and Export Items...: the open catalog's items from and to a CSV
// spreadsheet, as `marlix import` and `marlix export` do. The import shows its problems, or its
// summary for a yes or no, before anything changes; imported items stay in memory until Save,
// their pictures go into the data folder at once, as the item editor's do.
class ItemSpreadsheetMenu {
public:
    explicit ItemSpreadsheetMenu(TFormMain& main) : main_(main) {}

    void ImportItemsClick();
    void ExportItemsClick();

private:
    QString StartFolder() const;

    TFormMain& main_;
    QString lastFile_;
};
