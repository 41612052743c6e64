#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MXCatalog;

// The items page's table: one row per item of the catalog, filled by Refill. Pictures are read
// only when a row is drawn, and kept until the next Refill.
class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        kPicture,
        kName,
        kSku,
        kPrice,
        kCategories,
        kVariants,
        kStock,
        kDraft,
        kColumnCount
    };
    static constexpr int kIdRole = Qt::UserRole;        // the item's ID
    static constexpr int kSortRole = Qt::UserRole + 1;  // numbers for the number columns
    static constexpr int kThumbnailSize = 32;

    // `catalog` answers the open catalog, which File commands replace.
    explicit ItemTableModel(std::function<const MXCatalog&()> catalog, QObject* parent = nullptr);

    void Refill();
    const std::string& ItemId(int row) const { return rows_[size_t(row)].id; }
    // What the search box looks in: name, SKU and descriptions, folded (SearchKey).
    const QString& SearchText(int row) const { return rows_[size_t(row)].search; }
    bool InCategory(int row, const std::string& categoryId) const;
    // The name as the table sorts it: folded like the search text.
    const std::string& NameKey(int row) const { return rows_[size_t(row)].nameKey; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::string id;
        QString search, categories, price;
        std::string nameKey;
        int32_t stock;  // kStockNotTracked when nobody counts it
    };
    QPixmap Thumbnail(const std::string& id) const;

    std::function<const MXCatalog&()> catalog_;
    std::vector<Row> rows_;
    mutable QHash<QString, QPixmap> thumbnails_;
};

// A text as the search compares it: case folded, accents taken off ("Crème" finds "creme").
QString SearchKey(const QString& text);

// Keeps the rows whose search text holds every word of the search and that are filed in the
// chosen category; sorts names in natural order ("Tea 50 g" before "Tea 100 g") regardless of case
// and accents, the other columns by their sort values.
class ItemFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ItemFilterModel(QObject* parent = nullptr);

    void SetSearch(const QString& text);
    void SetCategory(const std::string& categoryId);  // empty: every item

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QStringList words_;
    std::string category_;
};
