#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>

class MXCatalog;

// The categories page's tree: each category with the count of items filed in it. A category
// dragged onto another is to move below it; dropped on the free space, to the top level. The
// tree itself never moves a row: it asks, and is refilled from the catalog.
class CategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { kName, kItems };
    static constexpr const char* kMimeType = "application/x-marlix-category";

    explicit CategoryTree(QWidget* parent = nullptr);

    void Fill(const MXCatalog& catalog);
    // The category ID a row stands for.
    static std::string RowId(const QTreeWidgetItem* row);

    // Asked while dragging, for the pointer's look: may `id` move below `parentId` (empty: the
    // top)?
    std::function<bool(const std::string& id, const std::string& parentId)> mayMove;
    // Called on every drop of a category, which the page may still refuse.
    std::function<void(const std::string& id, const std::string& parentId)> move;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The dragged category and where the drop would put it; false when the drag holds none.
    bool DropTarget(const QDropEvent* event, std::string& id, std::string& parentId) const;
};
