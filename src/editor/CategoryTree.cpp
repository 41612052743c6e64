/*
 * Shows the catalog's category hierarchy in a two-column tree and turns drag and drop into calls
 * of the mayMove and move callbacks, never moving a row itself. Fill rebuilds the rows from the
 * top-level categories downward and stores each category ID as bytes under the name column's user
 * role. It then restores the current row by that ID. mimeData packs the first dragged row's ID
 * under the tree's own MIME type. DropTarget unpacks it and takes the row under the pointer as the
 * new parent, or empty over free space.
 */
#include "CategoryTree.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include "CatalogText.h"
#include "catalog/MXCatalog.h"

namespace {

constexpr int kIdRole = Qt::UserRole;

// Copies the bytes without text decoding, so an ID comes back unchanged through RowId.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void AddCategory(const MXCatalog& catalog, const std::string& id, QTreeWidgetItem* parent,
                 QTreeWidget* tree, int depth) {
    auto found = catalog.Categories.find(id);
    // Children lists of a damaged catalog could loop; no real tree is that deep.
    if (found == catalog.Categories.end() || depth > 64) return;
    const MXCategory& category = found->second;
    // A null parent puts the row at the tree's top level.
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    row->setText(CategoryTree::kName, FromCatalogText(category.Name));
    // Counts only the items filed directly in this category, not in its children.
    row->setText(CategoryTree::kItems, QString::number(category.ItemIDs.size()));
    row->setTextAlignment(CategoryTree::kItems, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(CategoryTree::kName, kIdRole, Bytes(id));
    for (const std::string& child : category.Children)
        AddCategory(catalog, child, row, tree, depth + 1);
}

}  // namespace

CategoryTree::CategoryTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("TreeCategories");
    setColumnCount(2);
    setHeaderLabels({"Category", "Items"});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    header()->setSectionResizeMode(kItems, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

void CategoryTree::Fill(const MXCatalog& catalog) {
    // Read before clear(), which deletes the rows.
    const std::string current = RowId(currentItem());
    clear();
    // Only parent-less categories start a branch; the rest are reached through Children lists, in
    // the map's iteration order.
    for (const auto& [id, category] : catalog.Categories)
        if (category.Parent.empty()) AddCategory(catalog, id, nullptr, this, 0);
    expandAll();
    if (current.empty()) return;
    // The rows are all new, so the old current row is found again by ID; setCurrentItem is called
    // for each row with that ID.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (RowId(*it) == current) setCurrentItem(*it);
}

std::string CategoryTree::RowId(const QTreeWidgetItem* row) {
    if (!row) return {};
    const QByteArray id = row->data(kName, kIdRole).toByteArray();
    return std::string(id.constData(), static_cast<size_t>(id.size()));
}

QStringList CategoryTree::mimeTypes() const {
    return {kMimeType};
}

QMimeData* CategoryTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // The tree allows single selection, so only the first row's ID is packed.
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType, Bytes(RowId(items.first())));
    return data;
}

bool CategoryTree::DropTarget(const QDropEvent* event, std::string& id,
                              std::string& parentId) const {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(kMimeType)) return false;
    const QByteArray dragged = data->data(kMimeType);
    id.assign(dragged.constData(), static_cast<size_t>(dragged.size()));
    // itemAt gives null over free space, which RowId turns into an empty parent, meaning the top
    // level.
    parentId = RowId(itemAt(event->position().toPoint()));
    return true;
}

void CategoryTree::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && event->mimeData()->hasFormat(kMimeType))
        QTreeWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void CategoryTree::dragMoveEvent(QDragMoveEvent* event) {
    std::string id, parentId;
    // Without a mayMove callback every drop is refused, showing the no-drop pointer.
    if (!DropTarget(event, id, parentId) || !mayMove || !mayMove(id, parentId)) {
        event->ignore();
        return;
    }
    // The base class updates the drop indicator and auto-scroll; the action is then forced to a
    // move.
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CategoryTree::dropEvent(QDropEvent* event) {
    // The base class would move the row itself; the catalog decides instead.
    std::string id, parentId;
    const bool dropped = DropTarget(event, id, parentId);
    // Accepting with IgnoreAction and skipping the base class leaves the row in place.
    // stopAutoScroll and setState then end the drag state themselves.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    // The callback may refuse the move or refill the tree with Fill.
    if (dropped && move) move(id, parentId);
}
