/*
 * Runs the items page. It shows a search field, a category filter and a sortable table over
 * ItemFilterModel, which wraps ItemTableModel, plus buttons that act on the selected rows. Modify
 * and Remove act on the single item from CurrentId and open the item editor page or remove the
 * item directly. Price, category, duplicate and delete act on SelectedIds. Each of these keeps a
 * copy of the items and categories in undo_ and finishes through EndBulk, which marks the catalog
 * unsaved, enables Edit > Undo, updates the store panel and refills the table. Any change that
 * does not go through that path calls ForgetUndo first, so Undo can never restore over later
 * edits.
 */
#include "TFormItems.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "CatalogText.h"
#include "EditorContext.h"
#include "ItemTable.h"
#include "PageHost.h"
#include "Prompter.h"
#include "TFormItemInfo.h"
#include "catalog/BulkEdit.h"
#include "catalog/CatalogRules.h"

namespace {

// Used as the caption of both the no-selection error and the confirmation question in
// LMDButtonRemoveClick.
const char kRemoveCaption[] = "Remove Item";

// "Drinks > Tea": the category's name after those of its parents.
QString CategoryPath(const MXCatalog& catalog, const std::string& id) {
    QStringList names;
    std::set<std::string> seen;
    // Walks Parent links upward, putting each name in front. The seen set ends the walk on a
    // parent cycle. For example, if A's parent is B and B's parent is A, the names are collected
    // as A, then B, and the walk stops on revisiting A, giving "B > A".
    for (std::string at = id; !at.empty() && seen.insert(at).second;) {
        auto found = catalog.Categories.find(at);
        // An ID missing from Categories ends the path with the names gathered so far. A missing
        // starting ID gives an empty string.
        if (found == catalog.Categories.end()) break;
        names.prepend(FromCatalogText(found->second.Name));
        at = found->second.Parent;
    }
    return names.join(" > ");
}

QString CountOfItems(size_t count) {
    // Only exactly one uses the singular; 0 gives "0 items" and 5 gives "5 items".
    return count == 1 ? QString("1 item") : QString("%1 items").arg(count);
}

}  // namespace

TFormItems::TFormItems(EditorContext& main, QWidget* parent)
    : RecordListPage("FormItems", "Items",
                     "Modify and Remove act on the item selected in the table; double-click or "
                     "Enter opens it too.",
                     parent),
      LMDEditSearch(new QLineEdit),
      ComboBoxCategoryFilter(new QComboBox),
      TableItems(new QTableView),
      LMDButtonPrice(new QPushButton("Change P&rice...")),
      LMDButtonAddToCategory(new QPushButton("&Add to Category...")),
      LMDButtonRemoveFromCategory(new QPushButton("Remove fro&m Category...")),
      LMDButtonDuplicate(new QPushButton("D&uplicate")),
      LMDButtonDelete(new QPushButton("De&lete...")),
      main_(main),
      model_(new ItemTableModel([&main]() -> const MXCatalog& { return main.Catalog(); }, this)),
      filter_(new ItemFilterModel(this)) {
    LMDEditSearch->setObjectName("LMDEditSearch");
    LMDEditSearch->setPlaceholderText("Name, SKU or description");
    LMDEditSearch->setClearButtonEnabled(true);
    ComboBoxCategoryFilter->setObjectName("ComboBoxCategoryFilter");
    ComboBoxCategoryFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* search = new QLabel("&Search:");
    // The buddy makes the label's underlined letter move focus to the field, so Alt+S reaches the
    // search and Alt+Y reaches the category filter.
    search->setBuddy(LMDEditSearch);
    auto* category = new QLabel("Categor&y:");
    category->setBuddy(ComboBoxCategoryFilter);
    auto* find = new QHBoxLayout;
    find->addWidget(search);
    find->addWidget(LMDEditSearch, 1);
    find->addWidget(category);
    find->addWidget(ComboBoxCategoryFilter);
    body()->addLayout(find);

    // The view shows the proxy, so every index it hands out is a proxy index. Items are therefore
    // identified through kIdRole, never by row number.
    filter_->setSourceModel(model_);
    TableItems->setObjectName("TableItems");
    TableItems->setModel(filter_);
    TableItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableItems->setSortingEnabled(true);
    // Sorting happens in the proxy; the table starts sorted by name, A to Z.
    TableItems->sortByColumn(ItemTableModel::kName, Qt::AscendingOrder);
    TableItems->setWordWrap(false);
    TableItems->setIconSize(QSize(ItemTableModel::kThumbnailSize, ItemTableModel::kThumbnailSize));
    TableItems->verticalHeader()->hide();
    // The extra 4 pixels keep thumbnails from touching the row borders.
    TableItems->verticalHeader()->setDefaultSectionSize(ItemTableModel::kThumbnailSize + 4);
    QHeaderView* header = TableItems->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Name takes whatever width is left; the other columns keep the widths set below but can still
    // be dragged.
    header->setSectionResizeMode(ItemTableModel::kName, QHeaderView::Stretch);
    const std::pair<int, int> widths[] = {
        {ItemTableModel::kPicture, 56},  {ItemTableModel::kSku, 130},
        {ItemTableModel::kPrice, 110},   {ItemTableModel::kCategories, 220},
        {ItemTableModel::kVariants, 70}, {ItemTableModel::kStock, 110},
        {ItemTableModel::kDraft, 60}};
    for (auto [column, width] : widths) header->resizeSection(column, width);
    TableItems->setMinimumHeight(240);
    body()->addWidget(TableItems, 1);

    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel("Selected items:"));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {LMDButtonPrice, "LMDButtonPrice"},
        {LMDButtonAddToCategory, "LMDButtonAddToCategory"},
        {LMDButtonRemoveFromCategory, "LMDButtonRemoveFromCategory"},
        {LMDButtonDuplicate, "LMDButtonDuplicate"},
        {LMDButtonDelete, "LMDButtonDelete"}};
    for (auto [button, name] : buttons) {
        button->setObjectName(name);
        actions->addWidget(button);
    }
    actions->addStretch(1);
    body()->addLayout(actions);
    LetBodyGrow();

    connect(LMDEditSearch, &QLineEdit::textChanged, filter_, &ItemFilterModel::SetSearch);
    connect(ComboBoxCategoryFilter, &QComboBox::currentIndexChanged, this, [this] {
        // The combo's item data is the category ID as text; the "All categories" entry carries an
        // empty string.
        filter_->SetCategory(ToCatalogText(ComboBoxCategoryFilter->currentData().toString()));
    });
    // Double-click and Enter.
    connect(TableItems, &QTableView::activated, this, [this](const QModelIndex& index) {
        // OpenItem ignores an ID that is not in the catalog, so activating a row does nothing if
        // its item no longer exists.
        OpenItem(ToCatalogText(index.data(ItemTableModel::kIdRole).toString()));
    });
    connect(LMDButtonPrice, &QPushButton::clicked, this, &TFormItems::LMDButtonPriceClick);
    // Both category buttons share CategoryClick; the flag picks adding or removing.
    connect(LMDButtonAddToCategory, &QPushButton::clicked, this, [this] { CategoryClick(true); });
    connect(LMDButtonRemoveFromCategory, &QPushButton::clicked, this,
            [this] { CategoryClick(false); });
    connect(LMDButtonDuplicate, &QPushButton::clicked, this, &TFormItems::LMDButtonDuplicateClick);
    connect(LMDButtonDelete, &QPushButton::clicked, this, &TFormItems::LMDButtonDeleteClick);
}

TFormItemInfo& TFormItems::Editor() const {
    // Relies on the page host holding a TFormItemInfo at kPageItemInfo, as
    // TFormMain::RegisterPages sets up.
    return *static_cast<TFormItemInfo*>(main_.Pages()->Page(kPageItemInfo));
}

void TFormItems::FillItemLists() {
    // The items were changed outside this page, so an old snapshot would overwrite those changes
    // if undone.
    ForgetUndo();
    RefillTable();
}

void TFormItems::RefillTable() {
    ShowRecordButtons(!main_.Catalog().Items.empty());
    // The filter is rebuilt first, so filter_ already has its category when the model refills.
    FillCategoryFilter();

    // The table keeps its current item and its scroll position.
    const QModelIndex current = TableItems->currentIndex();
    // The current item is remembered by ID rather than by row, because the refill and the sort can
    // move it to another row.
    const QString currentId =
        current.isValid() ? current.data(ItemTableModel::kIdRole).toString() : QString();
    const int scrolled = TableItems->verticalScrollBar()->value();
    model_->Refill();
    if (!currentId.isEmpty()) {
        // Searches the proxy's Name column for the first exact ID match. An item that was deleted
        // or is hidden by the filter is not found and no row becomes current.
        const QModelIndexList found =
            filter_->match(filter_->index(0, ItemTableModel::kName), ItemTableModel::kIdRole,
                           currentId, 1, Qt::MatchExactly);
        if (!found.isEmpty())
            TableItems->selectionModel()->setCurrentIndex(
                found.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Restored after setCurrentIndex, which may have scrolled to the row, so the view stays where
    // the user left it.
    TableItems->verticalScrollBar()->setValue(scrolled);
}

void TFormItems::FillCategoryFilter() {
    const MXCatalog& catalog = main_.Catalog();
    // Read before clear() discards the entries, so the same category can be chosen again
    // afterwards.
    const QString chosen = ComboBoxCategoryFilter->currentData().toString();
    // Blocks currentIndexChanged during the rebuild, so the filter is not reset for each added
    // entry; the single SetCategory call below applies the result.
    QSignalBlocker quiet(ComboBoxCategoryFilter);
    ComboBoxCategoryFilter->clear();
    ComboBoxCategoryFilter->addItem("All categories", QString());
    for (const auto& [id, category] : catalog.Categories)
        ComboBoxCategoryFilter->addItem(CategoryPath(catalog, id), FromCatalogText(id));
    const int at = ComboBoxCategoryFilter->findData(chosen);
    // If the remembered category was deleted, findData gives -1 and the filter falls back to "All
    // categories".
    ComboBoxCategoryFilter->setCurrentIndex(at < 0 ? 0 : at);
    filter_->SetCategory(ToCatalogText(ComboBoxCategoryFilter->currentData().toString()));
}

std::string TFormItems::CurrentId() const {
    const QModelIndex current = TableItems->currentIndex();
    // The current index counts only when its row is selected. After a Ctrl-click deselects a row,
    // the current index stays on that unselected row.
    if (current.isValid() && TableItems->selectionModel()->isRowSelected(current.row()))
        return ToCatalogText(current.data(ItemTableModel::kIdRole).toString());
    const std::vector<std::string> ids = SelectedIds();
    return ids.empty() ? std::string() : ids.front();
}

std::vector<std::string> TFormItems::SelectedIds() const {
    // selectedRows returns one index per fully selected row, in no guaranteed display order, so
    // the rows are sorted by their proxy row.
    QModelIndexList rows = TableItems->selectionModel()->selectedRows(ItemTableModel::kName);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::string> ids;
    for (const QModelIndex& row : rows)
        ids.push_back(ToCatalogText(row.data(ItemTableModel::kIdRole).toString()));
    return ids;
}

void TFormItems::LMDButtonAddClick() {
    // The editor page will change the items, so the bulk snapshot is dropped.
    ForgetUndo();
    Editor().LoadNewItem();
    main_.ShowPage(kPageItemInfo);
}

void TFormItems::LMDButtonModifyClick() {
    const std::string id = CurrentId();
    // Also covers the empty ID CurrentId returns when nothing is selected.
    if (main_.Catalog().Items.count(id) == 0) {
        main_.Prompts().ShowMessage("Modify Item", "You must select an item to modify.",
                                    PromptIcon::Error);
        return;
    }
    OpenItem(id);
}

void TFormItems::OpenItem(const std::string& id) {
    if (main_.Catalog().Items.count(id) == 0) return;
    ForgetUndo();
    Editor().LoadItem(id);
    main_.ShowPage(kPageItemInfo);
}

void TFormItems::LMDButtonRemoveClick() {
    MXCatalog& catalog = main_.Catalog();
    const std::string id = CurrentId();
    if (catalog.Items.count(id) == 0) {
        main_.Prompts().ShowMessage(kRemoveCaption, "You must select an item to remove.",
                                    PromptIcon::Error);
        return;
    }
    // Any answer other than Yes, including closing the prompt, cancels the removal.
    if (main_.Prompts().Ask(kRemoveCaption, "Are you sure you want to remove this item?",
                            {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    RemoveItem(catalog, id);
    catalog.Saved = false;
    main_.SetStatus("Item Removed.");
    main_.RefreshStoreInfo();
    // FillItemLists also drops the undo snapshot, so a single Remove cannot be undone and any
    // earlier bulk action's undo is lost.
    FillItemLists();
    main_.ShowPage(kPageItems);
}

void TFormItems::BeginBulk() {
    const MXCatalog& catalog = main_.Catalog();
    // Copies both whole maps. Each bulk action replaces the previous copy, so only one step can be
    // undone.
    undo_ = Snapshot{catalog.Items, catalog.Categories};
}

void TFormItems::EndBulk(const QString& status) {
    main_.Catalog().Saved = false;
    // True after a bulk action and false after UndoBulkAction has reset undo_, so the same ending
    // greys Undo out once it has been used.
    main_.SetUndoAvailable(undo_.has_value());
    main_.SetStatus(status);
    main_.RefreshStoreInfo();
    RefillTable();
}

void TFormItems::ForgetUndo() {
    undo_.reset();
    main_.SetUndoAvailable(false);
}

bool TFormItems::UndoBulkAction() {
    if (!undo_) return false;
    MXCatalog& catalog = main_.Catalog();
    catalog.Items = std::move(undo_->items);
    catalog.Categories = std::move(undo_->categories);
    // The maps were moved out, so the snapshot is cleared before EndBulk reads undo_.
    undo_.reset();
    EndBulk("Last Change to the Selected Items Undone.");
    return true;
}

namespace {

// Shows the error and returns false only when no row is selected.
bool NeedSelection(Prompter& prompts, const QString& caption, const std::vector<std::string>& ids) {
    if (!ids.empty()) return true;
    prompts.ShowMessage(caption, "You must select one or more items in the table.",
                        PromptIcon::Error);
    return false;
}

}  // namespace

void TFormItems::LMDButtonPriceClick() {
    const QString caption = "Change Prices";
    const std::vector<std::string> ids = SelectedIds();
    if (!NeedSelection(main_.Prompts(), caption, ids)) return;
    const std::optional<PriceChange> change = main_.Prompts().AskPriceChange(caption);
    if (!change) return;
    MXCatalog& catalog = main_.Catalog();
    // The snapshot stays local until ChangePrices reports no problem. A failed change therefore
    // neither replaces an earlier undo nor marks the catalog unsaved.
    const Snapshot before{catalog.Items, catalog.Categories};
    const std::string problem =
        ChangePrices(catalog, ids, *change, CurrencyDecimals(catalog.Currency));
    if (!problem.empty()) {
        main_.Prompts().ShowMessage(caption, FromCatalogText(problem), PromptIcon::Error);
        return;
    }
    // Set before EndBulk so that EndBulk enables Undo.
    undo_ = before;
    EndBulk("Prices of " + CountOfItems(ids.size()) + " Changed.");
}

void TFormItems::CategoryClick(bool add) {
    const QString caption = add ? "Add to Category" : "Remove from Category";
    const std::vector<std::string> ids = SelectedIds();
    if (!NeedSelection(main_.Prompts(), caption, ids)) return;
    MXCatalog& catalog = main_.Catalog();
    if (catalog.Categories.empty()) {
        main_.Prompts().ShowMessage(caption, "The catalog has no categories yet.",
                                    PromptIcon::Error);
        return;
    }
    QStringList names;
    std::vector<std::string> categoryIds;
    for (const auto& [id, category] : catalog.Categories) {
        names << CategoryPath(catalog, id);
        categoryIds.push_back(id);
    }
    const std::optional<int> chosen = main_.Prompts().ChooseFromList(caption, "Category:", names);
    // Cancelling gives nullopt. The index is checked against categoryIds, which the loop above
    // built in the same order as names, so one index picks matching entries in both.
    if (!chosen || *chosen < 0 || size_t(*chosen) >= categoryIds.size()) return;
    BeginBulk();
    if (add)
        AddItemsToCategory(catalog, ids, categoryIds[size_t(*chosen)]);
    else
        RemoveItemsFromCategory(catalog, ids, categoryIds[size_t(*chosen)]);
    // With three rows selected and "Drinks > Tea" chosen, the status reads "3 items Added to
    // Drinks > Tea.".
    EndBulk(CountOfItems(ids.size()) + (add ? " Added to " : " Removed from ") + names[*chosen] +
            ".");
}

void TFormItems::LMDButtonDuplicateClick() {
    const std::vector<std::string> ids = SelectedIds();
    if (!NeedSelection(main_.Prompts(), "Duplicate Items", ids)) return;
    BeginBulk();
    // IDs are collected before any copy is made, so the new duplicates are never duplicated again
    // in the same run.
    for (const std::string& id : ids) DuplicateItem(main_.Catalog(), id);
    EndBulk(CountOfItems(ids.size()) + " Duplicated.");
}

void TFormItems::LMDButtonDeleteClick() {
    const QString caption = "Delete Items";
    const std::vector<std::string> ids = SelectedIds();
    if (!NeedSelection(main_.Prompts(), caption, ids)) return;
    // With two rows selected, the question reads "Are you sure you want to delete 2 items?".
    if (main_.Prompts().Ask(caption,
                            "Are you sure you want to delete " + CountOfItems(ids.size()) + "?",
                            {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    BeginBulk();
    // All selected items are removed in one call, after the snapshot is taken.
    RemoveItems(main_.Catalog(), ids);
    EndBulk(CountOfItems(ids.size()) + " Deleted.");
}
