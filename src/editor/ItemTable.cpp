/*
 * Provides the items page's table model and the proxy that filters and sorts it. Refill makes one
 * pass over the catalog, which catalog_ answers afresh on each call, and caches per-row texts that
 * the proxy reads by source row: folded search text, name key, category names, the formatted price
 * and the units on hand. For shown fields, and for the draft and sold-out colours, data still
 * looks the item up by ID. Thumbnails are loaded on first request and cached by item ID until the
 * next Refill. ItemFilterModel filters on the cached search text and on category, and sorts by
 * kSortRole, comparing names in natural order on their folded keys.
 */
#include "ItemTable.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QImage>
#include <algorithm>

#include "CatalogText.h"
#include "RecordPicture.h"
#include "catalog/BulkEdit.h"
#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"

namespace {

// The units on hand the table shows: the item's own, or the sum of its counted variants'.
int32_t UnitsOnHand(const MXItem& item) {
    // Without variants, the item's own Stock is shown as it stands.
    if (item.Variants.empty()) return item.Stock;
    int32_t total = kStockNotTracked;
    for (const auto& [id, variant] : item.Variants)
        if (variant.Stock >= 0) total = std::max(total, 0) + variant.Stock;
    return total;
}

}  // namespace

ItemTableModel::ItemTableModel(std::function<const MXCatalog&()> catalog, QObject* parent)
    : QAbstractTableModel(parent), catalog_(std::move(catalog)) {}

void ItemTableModel::Refill() {
    const MXCatalog& catalog = catalog_();
    // Everything the proxy filters or sorts on is computed here once per item, inside a model
    // reset; the thumbnail cache is emptied in the same reset.
    beginResetModel();
    rows_.clear();
    rows_.reserve(catalog.Items.size());
    thumbnails_.clear();
    // The price text is formatted once here, with the currency's number of decimals and the
    // catalog's Money text in front.
    const int decimals = CurrencyDecimals(catalog.Currency);
    const QString money = FromCatalogText(catalog.Money);
    for (const auto& [id, item] : catalog.Items) {
        Row row;
        row.id = id;
        // The fields are joined with line breaks, so a search word without a line break cannot
        // match across the end of one field and the start of the next.
        row.search = SearchKey(FromCatalogText(item.Name + "\n" + item.SKU + "\n" + item.ShortDesc +
                                               "\n" + item.LongDesc));
        // The name key is folded the same way as the search text, then stored as catalog text for
        // NaturalLess.
        row.nameKey = ToCatalogText(SearchKey(FromCatalogText(item.Name)));
        QStringList names;
        // Category IDs that the catalog no longer holds are left out of the list.
        for (const std::string& categoryId : item.CategoryIDs)
            if (auto found = catalog.Categories.find(categoryId); found != catalog.Categories.end())
                names << FromCatalogText(found->second.Name);
        row.categories = names.join(", ");
        row.price = money + FromCatalogText(PriceText(item.Price, decimals));
        row.stock = UnitsOnHand(item);
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

bool ItemTableModel::InCategory(int row, const std::string& categoryId) const {
    const MXCatalog& catalog = catalog_();
    // The item is looked up by ID in the current catalog, so an item removed since the last Refill
    // is in no category.
    auto found = catalog.Items.find(ItemId(row));
    if (found == catalog.Items.end()) return false;
    const auto& ids = found->second.CategoryIDs;
    return std::find(ids.begin(), ids.end(), categoryId) != ids.end();
}

int ItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ItemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ItemTableModel::data(const QModelIndex& index, int role) const {
    // A row past the end of rows_ answers an empty value instead of reading outside the vector.
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const Row& row = rows_[size_t(index.row())];
    // The ID role answers before the catalog lookup, so it works even for an item that is no
    // longer in the catalog.
    if (role == kIdRole) return FromCatalogText(row.id);
    const MXCatalog& catalog = catalog_();
    auto item = catalog.Items.find(row.id);
    // An item deleted since Refill shows as an empty row until the next Refill.
    if (item == catalog.Items.end()) return {};
    const MXItem& i = item->second;
    if (role == Qt::DecorationRole && index.column() == kPicture) return Thumbnail(row.id);
    // The number columns sort on their raw values, so 9 comes before 10 and prices compare as
    // numbers; the other columns sort on their display text through the recursive call.
    if (role == kSortRole) {
        switch (index.column()) {
            case kPrice:
                return double(i.Price);
            case kVariants:
                return qulonglong(i.Variants.size());
            case kStock:
                return row.stock;
            case kPicture:
                return {};
            default:
                return data(index, Qt::DisplayRole);
        }
    }
    const bool number =
        index.column() == kPrice || index.column() == kVariants || index.column() == kStock;
    if (role == Qt::TextAlignmentRole && number) return int(Qt::AlignRight | Qt::AlignVCenter);
    // Drafts are greyed, as the store leaves them out; an item none of whose units is left has
    // its stock in red.
    if (role == Qt::ForegroundRole) {
        if (i.Draft) return QBrush(Qt::gray);
        if (index.column() == kStock &&
            StockAvailability(ItemStoreStock(i)) == Availability::SoldOut)
            return QBrush(QColor(0xc0, 0, 0));
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kName:
            return FromCatalogText(i.Name);
        case kSku:
            return FromCatalogText(i.SKU);
        case kPrice:
            return row.price;
        case kCategories:
            return row.categories;
        case kVariants:
            return qulonglong(i.Variants.size());
        case kStock:
            // Sold out is judged on the item's store stock, while the number shown is the table's
            // units on hand.
            if (StockAvailability(ItemStoreStock(i)) == Availability::SoldOut)
                return FromCatalogText(StockText(row.stock)) + " (sold out)";
            return FromCatalogText(StockText(row.stock));
        case kDraft:
            return i.Draft ? QString("Draft") : QString();
        default:
            return {};
    }
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[kColumnCount] = {"Picture",    "Name",     "SKU",   "Price",
                                                     "Categories", "Variants", "Stock", "Draft"};
    // A section outside the titles array answers an empty value.
    return section >= 0 && section < kColumnCount ? QString(titles[section]) : QVariant();
}

QPixmap ItemTableModel::Thumbnail(const std::string& id) const {
    const QString key = FromCatalogText(id);
    auto cached = thumbnails_.constFind(key);
    if (cached != thumbnails_.constEnd()) return *cached;
    const MXCatalog& catalog = catalog_();
    QPixmap thumbnail;  // stays null when the item has no picture
    const std::string path = RecordPicturePath(catalog, "i", id);
    QImage picture;
    // A missing or unreadable picture is cached as a null pixmap too, so the file is not tried
    // again until Refill clears the cache. A loaded picture is scaled to fit kThumbnailSize square
    // and keeps its proportions.
    if (!path.empty() && picture.load(FromCatalogText(path)))
        thumbnail = QPixmap::fromImage(picture.scaled(
            kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    thumbnails_.insert(key, thumbnail);
    return thumbnail;
}

QString SearchKey(const QString& text) {
    // Compatibility decomposition also maps forms such as ligatures to plain letters before the
    // non-spacing marks are dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) key.append(c);
    return key.toCaseFolded();
}

ItemFilterModel::ItemFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ItemTableModel::kSortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

void ItemFilterModel::SetSearch(const QString& text) {
    // Empty parts are skipped, so a run of blanks or an empty box gives no words, and every row
    // then passes the text test.
    words_ = SearchKey(text).split(' ', Qt::SkipEmptyParts);
    invalidateRowsFilter();
}

void ItemFilterModel::SetCategory(const std::string& categoryId) {
    category_ = categoryId;
    invalidateRowsFilter();
}

bool ItemFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (left.column() != ItemTableModel::kName) return QSortFilterProxyModel::lessThan(left, right);
    const auto* items = static_cast<const ItemTableModel*>(sourceModel());
    // The proxy hands lessThan source indexes, so row() addresses rows_ directly. When the folded
    // names are equal, the base comparison on the display text decides.
    const std::string &a = items->NameKey(left.row()), &b = items->NameKey(right.row());
    if (a != b) return NaturalLess(a, b);
    return QSortFilterProxyModel::lessThan(left, right);
}

bool ItemFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* items = static_cast<const ItemTableModel*>(sourceModel());
    // The category is tested first. Then every search word must occur somewhere in the folded
    // search text, in any order and possibly inside a longer word: 'te' matches 'tea'.
    if (!category_.empty() && !items->InCategory(sourceRow, category_)) return false;
    const QString& text = items->SearchText(sourceRow);
    for (const QString& word : words_)
        if (!text.contains(word)) return false;
    return true;
}
