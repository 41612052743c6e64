/*
 * Fills QListWidgets from catalog data and reads keys back from their rows. Each row keeps a name
 * and a key as raw bytes in two user roles. InsertByName keeps rows sorted by comparing those name
 * bytes, and RowKey and SelectedRowKey return the key or empty for no row. ListCategoryTree
 * indents categories three spaces per level and records each category's row index in its ListRow.
 */
#include "EditorLists.h"

#include <QListWidget>
#include <algorithm>

#include "CatalogText.h"
#include "catalog/MXCatalog.h"

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void ListCategory(QListWidget* list, MXCatalog& catalog, const std::string& id, int depth,
                  const std::vector<std::string>& excluded) {
    // An excluded ID leaves out its whole subtree, since its children are never visited.
    if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) return;
    auto found = catalog.Categories.find(id);
    if (found == catalog.Categories.end()) return;
    MXCategory& category = found->second;
    auto* row = new QListWidgetItem(QString(depth * 3, ' ') + FromCatalogText(category.Name));
    list->addItem(row);
    // The index of the row just added; categories that were not listed keep whatever ListRow they
    // had.
    category.ListRow = list->count() - 1;
    for (const std::string& child : category.Children)
        ListCategory(list, catalog, child, depth + 1, excluded);
}

}  // namespace

void ListCategoryTree(QListWidget* list, MXCatalog& catalog,
                      const std::vector<std::string>& excluded) {
    for (const auto& [id, category] : catalog.Categories)
        if (category.Parent.empty()) ListCategory(list, catalog, id, 0, excluded);
}

namespace {

QListWidgetItem* NewRow(const std::string& name, const std::string& key) {
    auto* row = new QListWidgetItem(FromCatalogText(name));
    row->setData(kNameRole, Bytes(name));
    row->setData(kKeyRole, Bytes(key));
    return row;
}

}  // namespace

QListWidgetItem* InsertByName(QListWidget* list, const std::string& name, const std::string& key) {
    const QByteArray bytes = Bytes(name);
    int at = 0;
    while (at < list->count() && list->item(at)->data(kNameRole).toByteArray() <= bytes) ++at;
    QListWidgetItem* row = NewRow(name, key);
    list->insertItem(at, row);
    return row;
}

QListWidgetItem* AppendRow(QListWidget* list, const std::string& name, const std::string& key) {
    QListWidgetItem* row = NewRow(name, key);
    list->addItem(row);
    return row;
}

std::string RowKey(const QListWidgetItem* row) {
    if (!row) return {};
    const QByteArray key = row->data(kKeyRole).toByteArray();
    return std::string(key.constData(), static_cast<size_t>(key.size()));
}

std::string SelectedRowKey(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? std::string() : RowKey(selected.first());
}

int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // -1 when nothing is selected.
    return selected.isEmpty() ? -1 : list->row(selected.first());
}
