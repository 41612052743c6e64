/*
 * Converts a catalog's items and variants to a CSV spreadsheet and reads such a spreadsheet back
 * as an import plan that can then be applied. The export writes a header, then one row per item,
 * each followed by rows for its variants; lists go in one cell split by '|', and category paths
 * use '/' and ';'. PlanImport parses the CSV and runs a Planner, which maps header names to file
 * positions, reads each row as an item, a variant of the item above it, or an update by SKU, and
 * gathers problems instead of stopping. Only a problem-free read builds the resulting catalog,
 * counts changes and queues picture jobs. ApplyImport takes that plan, writes the pictures under
 * temporary names, commits the catalog through a callback and only then moves the pictures into
 * place.
 */
#include "ItemSpreadsheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "BulkEdit.h"
#include "CatalogRules.h"
#include "RecordId.h"

namespace fs = std::filesystem;

namespace {

// The columns in the order the export writes them.
enum Column {
    kType,
    kSku,
    kName,
    kPrice,
    kWeight,
    kFlatShip,
    kIntlFlatShip,
    kFlatShipMore,
    kIntlFlatShipMore,
    kUseFlatShip,
    kNonTaxable,
    kItemCount,
    kKeywords,
    kDefaultQty,
    kQtySelect,
    kShortDesc,
    kLongDesc,
    kCategories,
    kPicture,
    kStock,
    kCompareAt,
    kPictures,
    kPictureAlts,
    kDraft,
    // Must stay last: it counts the columns and sizes both kColumnNames and the Planner's position
    // table.
    kColumnCount
};

// Indexed by Column, so this list must keep the enum's order. ReadHeader compares each normalised
// header against these exactly, and problems use them to name a column.
const char* const kColumnNames[kColumnCount] = {"type",
                                                "sku",
                                                "name",
                                                "price",
                                                "weight",
                                                "flat_ship",
                                                "intl_flat_ship",
                                                "flat_ship_more",
                                                "intl_flat_ship_more",
                                                "use_flat_ship",
                                                "non_taxable",
                                                "item_count",
                                                "keywords",
                                                "default_qty",
                                                "qty_select",
                                                "short_description",
                                                "long_description",
                                                "categories",
                                                "picture",
                                                "stock",
                                                "compare_at_price",
                                                "pictures",
                                                "picture_alts",
                                                "draft"};

// The columns holding text, which a spreadsheet must not take for formulas.
bool TextColumn(int column) {
    // The export guards cells by their position in the row, which works because every row it
    // writes, the header included, holds all columns in enum order.
    return column == kSku || column == kName || column == kKeywords || column == kShortDesc ||
           column == kLongDesc || column == kCategories || column == kPicture ||
           column == kPictures || column == kPictureAlts;
}

// The columns a variant row may fill.
bool VariantColumn(int column) {
    // On a variant row, a non-empty cell in any other column is reported as a problem. The type
    // column is included because a variant row fills it.
    return column == kType || column == kSku || column == kName || column == kPrice ||
           column == kWeight || column == kStock || column == kCompareAt || column == kPicture;
}

// Indexed by the QtySelect value 0 to 2: the export writes the name, and the import turns a name
// back into its index.
const char* const kQtyNames[] = {"hidden", "text", "select"};

// Only ASCII letters change; every other byte, UTF-8 ones included, is copied as it is.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "Flat Ship", "flat-ship" and "FLAT_SHIP" all name flat_ship.
std::string ColumnKey(std::string_view header) {
    // Only blanks at the ends are trimmed, and only spaces and hyphens become underscores, so a
    // header such as "flat.ship" stays unknown.
    std::string key = Lower(TrimBlanks(header));
    for (char& c : key)
        if (c == ' ' || c == '-') c = '_';
    return key;
}

// Category names inside a path escape the characters that separate paths and names.
std::string EscapeName(const std::string& name) {
    std::string out;
    for (char c : name) {
        // The backslash is escaped too, so that ResolveCategories, which takes the character after
        // any backslash literally, gets the name back; "A/B" becomes "A\/B".
        if (c == '\\' || c == '/' || c == ';') out += '\\';
        out += c;
    }
    return out;
}

// Walks from the category up through its parents, then joins the names root first: a category
// "Green Tea" whose parent is "Tea" gives "Tea/Green Tea". An unknown ID gives an empty path, and
// a missing parent ends the path at the last category found.
std::string CategoryPath(const MXCatalog& catalog, const std::string& id) {
    std::vector<const MXCategory*> chain;
    std::set<std::string> seen;
    // Stops at an empty ID, which is a top-level category's parent, or at an ID already seen, so a
    // loop among parents cannot run forever.
    for (std::string at = id; !at.empty() && seen.insert(at).second;) {
        auto found = catalog.Categories.find(at);
        if (found == catalog.Categories.end()) break;
        chain.push_back(&found->second);
        at = found->second.Parent;
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += EscapeName((*it)->Name);
    }
    return path;
}

}  // namespace

// Joins the parts with '|' and puts a backslash before each '\' and '|' inside a part, so
// SplitList can undo it: {"a|b", "c"} gives "a\|b|c". No parts and one empty part both give an
// empty cell.
std::string ListCell(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '|';
        for (char c : parts[i]) {
            if (c == '\\' || c == '|') out += '\\';
            out += c;
        }
    }
    return out;
}

namespace {

// Empty text gives no parts; any other text gives at least one, and "a||b" gives three with an
// empty middle one. A backslash takes the next character literally, and a lone backslash at the
// end is kept as it is.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    parts.emplace_back();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
            parts.back() += text[++i];
        else if (text[i] == '|')
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    return parts;
}

bool IsWebAddress(std::string_view text) {
    return text.substr(0, 7) == "http://" || text.substr(0, 8) == "https://";
}

}  // namespace

// Returns the whole file as one string: rows end with CRLF, cells are split by `separator`, and
// number cells are given the separator too so they can suit it.
std::string ExportItems(const MXCatalog& catalog, const std::string& csvFolder, char separator) {
    // The text starts with the UTF-8 byte order mark.
    std::string text = "\xEF\xBB\xBF";
    // Writes one row; a cell is guarded when its position is a text column, so that a spreadsheet
    // does not take it for a formula.
    auto row = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) text += separator;
            AppendCsvField(text,
                           TextColumn(static_cast<int>(i)) ? GuardedCell(fields[i]) : fields[i],
                           separator);
        }
        text += "\r\n";
    };
    // The header always names every column, even those a row leaves empty.
    row(std::vector<std::string>(std::begin(kColumnNames), std::end(kColumnNames)));
    std::error_code ec;
    // Picture cells are written relative to this folder, the current one when none is given;
    // errors land in `ec` and are not checked.
    const fs::path base = fs::absolute(csvFolder.empty() ? "." : csvFolder, ec);
    // Money cells use the currency's decimals; weight goes through the same conversion with 0
    // instead.
    const int decimals = CurrencyDecimals(catalog.Currency);
    auto number = [separator](float value) {
        return DecimalCell(ExactPriceText(value, 0), separator);
    };
    auto money = [separator, decimals](float value) {
        return DecimalCell(ExactPriceText(value, decimals), separator);
    };
    // The columns items and variants share; the rest stay empty for a variant.
    auto record = [&](const char* type, const auto& r) {
        std::vector<std::string> f(kColumnCount);
        f[kType] = type;
        f[kSku] = r.SKU;
        f[kName] = r.Name;
        f[kPrice] = money(r.Price);
        f[kWeight] = number(r.Weight);
        f[kStock] = StockText(r.Stock);
        if (r.CompareAtPrice > 0) f[kCompareAt] = money(r.CompareAtPrice);
        return f;
    };
    // lexically_relative gives an empty path when there is no relative form, as across drive
    // roots; the absolute path is written then.
    auto relative = [&](const std::string& path) {
        const fs::path picture = fs::absolute(path, ec);
        const std::string name = picture.lexically_relative(base).generic_string();
        return name.empty() ? picture.generic_string() : name;
    };
    // Each item's variant rows come right after its own row, which the import needs because a
    // variant row belongs to the item row above it.
    for (const auto& [id, item] : catalog.Items) {
        std::vector<std::string> f = record("item", item);
        f[kFlatShip] = money(item.FlatShip);
        f[kIntlFlatShip] = money(item.IntlFlatShip);
        f[kFlatShipMore] = money(item.FlatShipMore);
        f[kIntlFlatShipMore] = money(item.IntlFlatShipMore);
        f[kUseFlatShip] = item.UseFlatShip ? "yes" : "no";
        f[kNonTaxable] = item.NonTaxable ? "yes" : "no";
        f[kItemCount] = std::to_string(item.ItemCount);
        f[kKeywords] = item.Keywords;
        f[kDefaultQty] = std::to_string(item.DefaultQty);
        // A QtySelect outside 0 to 2 has no name and is written as its number.
        f[kQtySelect] = item.QtySelect >= 0 && item.QtySelect <= 2 ? kQtyNames[item.QtySelect]
                                                                   : std::to_string(item.QtySelect);
        f[kShortDesc] = item.ShortDesc;
        f[kLongDesc] = item.LongDesc;
        // Several categories are joined with ';', each as its full path from the top.
        for (const std::string& categoryId : item.CategoryIDs) {
            if (!f[kCategories].empty()) f[kCategories] += ';';
            f[kCategories] += CategoryPath(catalog, categoryId);
        }
        // The main picture is written only when the catalog has a folder and the file exists
        // there.
        if (!catalog.CatalogFolder.empty() && fs::is_regular_file(ItemPicturePath(catalog, id), ec))
            f[kPicture] = relative(ItemPicturePath(catalog, id));
        std::vector<std::string> pictures, alts;
        // Extra pictures are numbered from 2, one per alt text. A missing file is skipped together
        // with its alt text, so the two list cells stay aligned.
        for (size_t n = 0; n < item.PictureAlts.size() && !catalog.CatalogFolder.empty(); ++n) {
            const std::string path = ItemPicturePath(catalog, id, static_cast<int>(n) + 2);
            if (!fs::is_regular_file(path, ec)) continue;
            pictures.push_back(relative(path));
            alts.push_back(item.PictureAlts[n]);
        }
        f[kPictures] = ListCell(pictures);
        // An empty list and one empty alt text would read alike: no alts, no cell.
        if (std::any_of(alts.begin(), alts.end(), [](const std::string& a) { return !a.empty(); }))
            f[kPictureAlts] = ListCell(alts);
        f[kDraft] = item.Draft ? "yes" : "no";
        row(f);
        // Variants come in the order of their IDs in the item's map.
        for (const auto& [variantId, variant] : item.Variants) {
            std::vector<std::string> v = record("variant", variant);
            // A variant's picture is the number of one of its item's pictures; 0 leaves the cell
            // empty.
            if (variant.Picture > 0) v[kPicture] = std::to_string(variant.Picture);
            row(v);
        }
    }
    return text;
}

namespace {

// One item of the file with its variants, as read from its rows.
struct FileItem {
    // The row of the item's own row, or of the first update row that named it; problems found
    // after reading are reported here.
    int row = 0;
    MXItem item;
    // True when the entry started as a copy of a stored item, so columns the file leaves out keep
    // the stored values.
    bool existing = false;
    std::optional<std::vector<std::string>> categories;  // IDs, when the column is there
    std::string picture;                                 // absolute source path, or empty
    // The extra pictures, when the column is there: each an absolute source path, a web address,
    // or empty for the stored picture of that number, kept.
    std::optional<std::vector<std::string>> extraPictures;
    // Parallel to variantIds: for each variant row read for this item, its row number and the
    // variant's ID; CheckRules uses them to report a variant's problem on its row.
    std::vector<int> variantRows;  // in the order of item.Variants' IDs
    std::vector<std::string> variantIds;
};

// Reads one table into one plan: Run is called once, and the catalog, converter and plan must
// outlive it because only references to them are held.
class Planner {
public:
    Planner(const MXCatalog& catalog, const std::string& csvFolder, const std::string& picturesFrom,
            const PictureConverter& pictures, ImportPlan& plan)
        : catalog_(catalog),
          folder_(csvFolder),
          picturesFrom_(picturesFrom.empty() ? csvFolder : picturesFrom),
          pictures_(pictures),
          plan_(plan) {}

    void Run(CsvTable table);

private:
    // A column of -1 leaves the problem's column name empty.
    void Problem(int row, int column, std::string message) {
        plan_.problems.push_back(
            {row, column >= 0 ? kColumnNames[column] : "", std::move(message)});
    }
    bool ReadHeader();
    const std::string* Cell(const CsvRow& row, int column) const;
    bool Has(int column) const { return at_[column] >= 0; }
    std::optional<float> Decimal(const CsvRow& row, int column, float fallback);
    std::optional<int32_t> Whole(const CsvRow& row, int column, int32_t fallback);
    std::optional<bool> YesNo(const CsvRow& row, int column, bool fallback);
    std::string OneLine(const CsvRow& row, int column);
    std::string PictureSource(const CsvRow& row, int column, std::string_view cell,
                              const MXItem& item, int number);
    void ReadNewFields(const CsvRow& row, FileItem& entry);
    template <class Record>
    void ReadStockAndSale(const CsvRow& row, Record& record);
    FileItem& EntryFor(const std::string& itemId, int row);
    void ReadUpdateRow(const CsvRow& row);
    void ReadItemRow(const CsvRow& row);
    void ReadVariantRow(const CsvRow& row);
    std::vector<std::string> ResolveCategories(const CsvRow& row);
    std::string CategoryUnder(const std::string& parent, const std::string& name, int row);
    void CheckRules();
    std::string Holder(const RecordRef& ref) const;

    const MXCatalog& catalog_;
    std::string folder_, picturesFrom_;
    const PictureConverter& pictures_;
    ImportPlan& plan_;
    CsvTable table_;
    // The position of each column in the file, or -1 when the file lacks it; filled by ReadHeader.
    int at_[kColumnCount];
    bool updateOnly_ = false;  // no name column: rows change the stored items and variants
    std::vector<FileItem> items_;
    // Stored SKU to item ID; with duplicate SKUs, emplace keeps the first one met.
    std::unordered_map<std::string, std::string> itemBySku_;  // the catalog's items
    // SKUs read so far, items and variants alike, to report a SKU given twice in the file with the
    // earlier row.
    std::unordered_map<std::string, int> rowBySku_;           // the file's items and variants
    std::unordered_map<std::string, int> rowByItem_;          // the file's item IDs
    // Keyed by parent ID and name, the parent empty for a top-level category; created categories
    // are added so later rows reuse them.
    std::map<std::pair<std::string, std::string>, std::string> categoryByName_;
    RecordIdSource itemIds_, categoryIds_, variantIds_;
    // Every stored variant ID plus each one handed out, so a new variant ID clashes with none in
    // the catalog.
    std::set<std::string> variantIdsTaken_;
};

// All header problems are reported on row 1. A header "SKU;Stock" has an SKU but no name column
// and makes the file update-only, where only the SKU is required; otherwise SKU, name and price
// must all be there.
bool Planner::ReadHeader() {
    std::fill(std::begin(at_), std::end(at_), -1);
    bool ok = true;
    for (size_t i = 0; i < table_.header.size(); ++i) {
        const std::string key = ColumnKey(table_.header[i]);
        // Only an empty header in the last place is ignored; an empty one elsewhere counts as an
        // unknown column.
        if (key.empty() && i + 1 == table_.header.size()) break;  // a trailing separator
        const auto* found = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                         [&](const char* name) { return key == name; });
        if (found == std::end(kColumnNames)) {
            plan_.problems.push_back({1, table_.ColumnName(i), "unknown column"});
            ok = false;
        } else if (at_[found - kColumnNames] >= 0) {
            plan_.problems.push_back({1, table_.ColumnName(i), "the column is given twice"});
            ok = false;
        } else {
            at_[found - kColumnNames] = static_cast<int>(i);
        }
    }
    // Without names the file can only bring stored items and variants up to date (their stock,
    // say), matched by SKU.
    updateOnly_ = Has(kSku) && !Has(kName);
    for (int required : {kSku, kName, kPrice}) {
        if (Has(required) || (updateOnly_ && required != kSku)) continue;
        Problem(1, required, "missing column");
        ok = false;
    }
    return ok;
}

// nullptr when the file lacks the column. A row shorter than the header gives an empty string, so
// callers that know the column exists can dereference the result.
const std::string* Planner::Cell(const CsvRow& row, int column) const {
    const int index = at_[column];
    if (index < 0) return nullptr;
    static const std::string empty;
    return static_cast<size_t>(index) < row.fields.size() ? &row.fields[index] : &empty;
}

// A missing column gives `fallback`, usually the stored value. A cell that does not read gives a
// problem and nullopt, which callers take as "leave the field".
std::optional<float> Planner::Decimal(const CsvRow& row, int column, float fallback) {
    const std::string* cell = Cell(row, column);
    if (!cell) return fallback;
    float value = 0;
    std::string message;
    if (ReadDecimal(*cell, table_.separator, value, message)) return value;
    Problem(row.row, column, message);
    return std::nullopt;
}

// An empty cell gives 1 rather than `fallback`. " 3 " reads as 3, while "3x", "+3" or a value
// beyond int32_t gives a problem, since from_chars must use the whole text.
std::optional<int32_t> Planner::Whole(const CsvRow& row, int column, int32_t fallback) {
    const std::string* cell = Cell(row, column);
    if (!cell) return fallback;
    const std::string_view text = TrimBlanks(*cell);
    if (text.empty()) return 1;  // item count and default quantity start at 1
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && stop == text.data() + text.size()) return value;
    Problem(row.row, column, "\"" + *cell + "\" is not a whole number");
    return std::nullopt;
}

// An empty cell gives false rather than `fallback`; case and outer blanks are ignored.
std::optional<bool> Planner::YesNo(const CsvRow& row, int column, bool fallback) {
    const std::string* cell = Cell(row, column);
    if (!cell) return fallback;
    const std::string text = Lower(TrimBlanks(*cell));
    if (text == "yes" || text == "y" || text == "true" || text == "1") return true;
    if (text.empty() || text == "no" || text == "n" || text == "false" || text == "0") return false;
    Problem(row.row, column, "\"" + *cell + "\" is not yes or no");
    return std::nullopt;
}

// Texts stored on one line of `info` must not hold line breaks.
std::string Planner::OneLine(const CsvRow& row, int column) {
    // Callers must only use columns the file has, because the cell is dereferenced. A line break
    // is reported, but the text is still returned, so reading goes on.
    const std::string_view text = UnguardedCell(TrimBlanks(*Cell(row, column)));
    if (text.find_first_of("\r\n") != std::string::npos)
        Problem(row.row, column, "line breaks are not allowed here");
    return std::string(TrimBlanks(StorableText(text, false)));
}

// The order matters: the header must map the columns before any row is read, and rows are only
// turned into a result when none of them had a problem.
void Planner::Run(CsvTable table) {
    table_ = std::move(table);
    if (!ReadHeader()) return;
    // Built before any row is read, so a row's SKU is matched against the stored catalog only,
    // never against rows above it.
    for (const auto& [id, item] : catalog_.Items) {
        itemBySku_.emplace(item.SKU, id);
        for (const auto& [variantId, variant] : item.Variants) variantIdsTaken_.insert(variantId);
    }
    // Reading already writes into this copy, since new categories are created in it, while the
    // items are put in place only after all rows are read.
    plan_.result = catalog_;
    for (const auto& [id, category] : catalog_.Categories)
        categoryByName_.emplace(std::pair{category.Parent, category.Name}, id);

    for (const CsvRow& row : table_.rows) {
        // A file without a type column reads every row as an item row, unless it is update-only.
        std::string type = Has(kType) ? Lower(TrimBlanks(*Cell(row, kType))) : "";
        if (updateOnly_) {
            ReadUpdateRow(row);
        } else if (type.empty() || type == "item") {
            ReadItemRow(row);
        } else if (type == "variant") {
            ReadVariantRow(row);
        } else {
            Problem(row.row, kType, "\"" + *Cell(row, kType) + "\" is not item or variant");
        }
        // Surplus fields count only when one of them holds text, so trailing separators pass.
        if (row.fields.size() > table_.header.size() &&
            std::any_of(row.fields.begin() + table_.header.size(), row.fields.end(),
                        [](const std::string& f) { return !f.empty(); }))
            plan_.problems.push_back({row.row, table_.ColumnName(table_.header.size()),
                                      "the row has more fields than the header"});
    }
    // Any problem so far leaves the plan without counts or picture jobs.
    if (!plan_.problems.empty()) return;

    // The catalog as it will be: every file item in place, then the rules over the whole.
    std::map<std::string, std::vector<std::string>> filing;
    for (FileItem& entry : items_) {
        // For a new item, operator[] adds an empty record, which the assignment below fills.
        MXItem& stored = plan_.result.Items[entry.item.ID];
        // A file without the categories column leaves the filing as it is, and the order of the
        // IDs does not matter.
        const bool samePlace =
            !entry.categories || std::set(entry.categories->begin(), entry.categories->end()) ==
                                     std::set(stored.CategoryIDs.begin(), stored.CategoryIDs.end());
        // A picture by address is fetched after the import; where the item has that picture
        // already, the fetch keeps the file unless its bytes differ.
        auto keptPicture = [&](size_t n) {
            const std::string& source = (*entry.extraPictures)[n];
            std::error_code ec;
            return source.empty() ||
                   (IsWebAddress(source) && !catalog_.CatalogFolder.empty() &&
                    fs::is_regular_file(
                        ItemPicturePath(catalog_, stored.ID, static_cast<int>(n) + 2), ec));
        };
        // PictureSource returns empty also for the item's own stored picture, which counts as kept
        // here.
        bool picturesKept = entry.picture.empty();
        for (size_t n = 0; entry.extraPictures && n < entry.extraPictures->size(); ++n)
            picturesKept = picturesKept && keptPicture(n);
        // Decides between updated and unchanged for a stored item; prices and weights are compared
        // as exact floats.
        const bool same =
            entry.existing && samePlace && picturesKept && stored.Stock == entry.item.Stock &&
            stored.CompareAtPrice == entry.item.CompareAtPrice &&
            stored.Draft == entry.item.Draft && stored.PictureAlts == entry.item.PictureAlts &&
            stored.SKU == entry.item.SKU && stored.Name == entry.item.Name &&
            stored.Price == entry.item.Price && stored.Weight == entry.item.Weight &&
            stored.FlatShip == entry.item.FlatShip &&
            stored.IntlFlatShip == entry.item.IntlFlatShip &&
            stored.FlatShipMore == entry.item.FlatShipMore &&
            stored.IntlFlatShipMore == entry.item.IntlFlatShipMore &&
            stored.UseFlatShip == entry.item.UseFlatShip &&
            stored.NonTaxable == entry.item.NonTaxable &&
            stored.ItemCount == entry.item.ItemCount && stored.Keywords == entry.item.Keywords &&
            stored.DefaultQty == entry.item.DefaultQty &&
            stored.QtySelect == entry.item.QtySelect && stored.ShortDesc == entry.item.ShortDesc &&
            stored.LongDesc == entry.item.LongDesc &&
            std::equal(stored.Variants.begin(), stored.Variants.end(), entry.item.Variants.begin(),
                       entry.item.Variants.end(), [](const auto& a, const auto& b) {
                           return a.first == b.first && a.second.SKU == b.second.SKU &&
                                  a.second.Name == b.second.Name &&
                                  a.second.Price == b.second.Price &&
                                  a.second.Weight == b.second.Weight &&
                                  a.second.Stock == b.second.Stock &&
                                  a.second.CompareAtPrice == b.second.CompareAtPrice;
                       });
        ++(!entry.existing ? plan_.summary.added
           : same          ? plan_.summary.unchanged
                           : plan_.summary.updated);
        // The stored categories are put back, so a new item starts with none; FileItems applies
        // the file's categories from `filing` afterwards.
        entry.item.CategoryIDs = stored.CategoryIDs;
        stored = entry.item;
        if (entry.categories) filing[entry.item.ID] = *entry.categories;
        if (!entry.picture.empty()) plan_.pictures.push_back({entry.picture, entry.item.ID});
        if (entry.extraPictures) {
            // ApplyImport deletes this item's stored extra pictures numbered above the count, so a
            // shorter list removes the rest.
            plan_.extraPictureCounts.emplace_back(entry.item.ID,
                                                  static_cast<int>(entry.extraPictures->size()));
            for (size_t n = 0; n < entry.extraPictures->size(); ++n) {
                const std::string& source = (*entry.extraPictures)[n];
                const int number = static_cast<int>(n) + 2;
                if (IsWebAddress(source))
                    plan_.pictureAddresses.push_back({entry.row, source, entry.item.ID, number});
                else if (!source.empty())
                    plan_.pictures.push_back({source, entry.item.ID, number});
            }
        }
    }
    // Run over the finished result, so a clash between two file rows, or between a row and a
    // stored item, is found either way.
    CheckRules();
    if (!plan_.problems.empty()) return;
    FileItems(plan_.result, filing);
    // The catalog is marked unsaved only when an item was added or changed.
    if (plan_.summary.added + plan_.summary.updated > 0) plan_.result.Saved = false;
}

// A stored item with the same SKU is copied, so the row changes it and columns the file lacks keep
// their values; any other SKU makes a new item with a new ID.
void Planner::ReadItemRow(const CsvRow& row) {
    FileItem entry;
    entry.row = row.row;
    const std::string sku = OneLine(row, kSku);
    if (auto found = itemBySku_.find(sku); found != itemBySku_.end()) {
        entry.item = catalog_.Items.at(found->second);
        entry.existing = true;
    } else {
        entry.item.ID = itemIds_.Next(plan_.result.Items);
        entry.item.QtySelect = QtyTextBox;  // as the item editor starts a new item
    }
    MXItem& item = entry.item;
    // Each empty one of the three cells is reported on its own.
    if (!ItemFieldsComplete(*Cell(row, kSku), *Cell(row, kName), *Cell(row, kPrice)))
        for (int column : {kSku, kName, kPrice})
            if (TrimBlanks(*Cell(row, column)).empty()) Problem(row.row, column, "missing value");
    // An empty SKU never counts as a repeat, but it is entered once, so only the first row with it
    // is recorded.
    if (auto earlier = rowBySku_.find(sku); !sku.empty() && earlier != rowBySku_.end())
        Problem(row.row, kSku,
                "the SKU \"" + sku + "\" is already in row " + std::to_string(earlier->second));
    else
        rowBySku_.emplace(sku, row.row);
    item.SKU = sku;
    item.Name = OneLine(row, kName);
    // A cell that does not read leaves the field as it was, and its problem stops the import
    // anyway.
    auto setDecimal = [&](int column, float& field) {
        if (auto value = Decimal(row, column, field)) field = *value;
    };
    setDecimal(kPrice, item.Price);
    setDecimal(kWeight, item.Weight);
    setDecimal(kFlatShip, item.FlatShip);
    setDecimal(kIntlFlatShip, item.IntlFlatShip);
    setDecimal(kFlatShipMore, item.FlatShipMore);
    setDecimal(kIntlFlatShipMore, item.IntlFlatShipMore);
    if (auto value = YesNo(row, kUseFlatShip, item.UseFlatShip)) item.UseFlatShip = *value;
    if (auto value = YesNo(row, kNonTaxable, item.NonTaxable)) item.NonTaxable = *value;
    if (auto value = Whole(row, kItemCount, item.ItemCount)) item.ItemCount = *value;
    if (auto value = Whole(row, kDefaultQty, item.DefaultQty)) item.DefaultQty = *value;
    if (Has(kKeywords)) item.Keywords = OneLine(row, kKeywords);
    if (Has(kShortDesc)) item.ShortDesc = OneLine(row, kShortDesc);
    // The long description alone may hold line breaks, so it is not read through OneLine.
    if (Has(kLongDesc)) item.LongDesc = StorableText(UnguardedCell(*Cell(row, kLongDesc)), true);
    if (Has(kQtySelect)) {
        const std::string text = Lower(TrimBlanks(*Cell(row, kQtySelect)));
        auto* found = std::find(std::begin(kQtyNames), std::end(kQtyNames), text);
        // An empty cell means the text box, as for a new item.
        if (text.empty())
            item.QtySelect = QtyTextBox;
        else if (found != std::end(kQtyNames))
            item.QtySelect = static_cast<int8_t>(found - kQtyNames);
        else
            Problem(row.row, kQtySelect,
                    "\"" + *Cell(row, kQtySelect) + "\" is not hidden, text or select");
    }
    // With a type column the variant rows after the item are all its variants.
    if (Has(kType)) item.Variants.clear();
    if (Has(kCategories)) entry.categories = ResolveCategories(row);
    if (Has(kPicture) && !TrimBlanks(*Cell(row, kPicture)).empty())
        entry.picture = PictureSource(row, kPicture, *Cell(row, kPicture), item, 1);
    ReadNewFields(row, entry);
    // Lets Holder point at this row when another record clashes with the item.
    rowByItem_[item.ID] = row.row;
    items_.push_back(std::move(entry));
}

// Columns the file lacks keep the record's values. In a ';'-separated file the sale price "12,50"
// becomes "12.50" before it is read.
template <class Record>
void Planner::ReadStockAndSale(const CsvRow& row, Record& record) {
    std::string why;
    if (Has(kStock) && !ReadStock(*Cell(row, kStock), record.Stock, &why))
        Problem(row.row, kStock, why);
    if (Has(kCompareAt)) {
        // ';'-separated files write a decimal comma, as their price cells do.
        std::string cell(UnguardedCell(*Cell(row, kCompareAt)));
        if (table_.separator == ';') std::replace(cell.begin(), cell.end(), ',', '.');
        if (!ReadCompareAt(cell, record.CompareAtPrice, &why)) Problem(row.row, kCompareAt, why);
    }
}

// Stock, sale price, draft and the extra pictures of an item row.
void Planner::ReadNewFields(const CsvRow& row, FileItem& entry) {
    // A picture list beyond the limit is reported, and only the first kMaxExtraPictures cells are
    // read.
    MXItem& item = entry.item;
    ReadStockAndSale(row, item);
    if (auto value = YesNo(row, kDraft, item.Draft)) item.Draft = *value;
    if (Has(kPictures)) {
        const auto cells = SplitList(UnguardedCell(TrimBlanks(*Cell(row, kPictures))));
        if (cells.size() > static_cast<size_t>(kMaxExtraPictures))
            Problem(row.row, kPictures,
                    std::to_string(cells.size()) + " extra pictures: at most " +
                        std::to_string(kMaxExtraPictures) + " are kept");
        std::vector<std::string> sources;
        for (size_t n = 0; n < cells.size() && n < static_cast<size_t>(kMaxExtraPictures); ++n) {
            const std::string cell(TrimBlanks(cells[n]));
            // An empty entry, as in "a.jpg||b.jpg", is a problem and gets no source.
            if (cell.empty()) {
                Problem(row.row, kPictures, "an empty picture in the list");
            } else if (IsWebAddress(cell)) {
                sources.push_back(cell);
            } else {
                // Cells other than addresses go through PictureSource, which may return empty for
                // the item's stored picture of that number, meaning it is kept.
                sources.push_back(
                    PictureSource(row, kPictures, cell, item, static_cast<int>(n) + 2));
            }
        }
        // The alt texts follow the new picture count: a shorter list drops alt texts, a longer one
        // adds empty ones.
        item.PictureAlts.resize(sources.size());
        entry.extraPictures = std::move(sources);
    }
    // Missing alt texts become empty. Without the pictures column the stored picture count decides
    // how many alt texts are read.
    if (Has(kPictureAlts)) {
        const auto alts = SplitList(UnguardedCell(*Cell(row, kPictureAlts)));
        if (alts.size() > item.PictureAlts.size())
            Problem(row.row, kPictureAlts, "more alt texts than pictures");
        for (size_t n = 0; n < item.PictureAlts.size(); ++n)
            item.PictureAlts[n] =
                n < alts.size() ? std::string(TrimBlanks(StorableText(alts[n], false))) : "";
    }
}

// Returns the file entry of a stored item, adding one copied from the catalog when there is none
// yet, so several update rows for one item share it. The reference lasts only until the next entry
// is added to items_.
FileItem& Planner::EntryFor(const std::string& itemId, int row) {
    for (FileItem& entry : items_)
        if (entry.item.ID == itemId) return entry;
    FileItem entry;
    entry.row = row;
    entry.item = catalog_.Items.at(itemId);
    entry.existing = true;
    rowByItem_[itemId] = row;
    items_.push_back(std::move(entry));
    return items_.back();
}

// A row of a file without names: the stored item or variant with the SKU takes the cells given.
void Planner::ReadUpdateRow(const CsvRow& row) {
    // A repeated SKU skips the whole row once reported.
    const std::string sku = OneLine(row, kSku);
    if (auto earlier = rowBySku_.find(sku); !sku.empty() && earlier != rowBySku_.end()) {
        Problem(row.row, kSku,
                "the SKU \"" + sku + "\" is already in row " + std::to_string(earlier->second));
        return;
    }
    rowBySku_.emplace(sku, row.row);
    // Generic so item and variant records take price, weight, stock and sale price the same way.
    auto decimals = [&](auto& record) {
        if (auto value = Decimal(row, kPrice, record.Price)) record.Price = *value;
        if (auto value = Decimal(row, kWeight, record.Weight)) record.Weight = *value;
        ReadStockAndSale(row, record);
    };
    if (auto found = itemBySku_.find(sku); found != itemBySku_.end()) {
        FileItem& entry = EntryFor(found->second, row.row);
        // For an item, every other column the file has is reported, even with an empty cell.
        for (int column = 0; column < kColumnCount; ++column)
            if (Has(column) && column != kType && column != kSku && column != kPrice &&
                column != kWeight && column != kStock && column != kCompareAt && column != kDraft)
                Problem(row.row, column, "needs the name column");
        decimals(entry.item);
        if (auto value = YesNo(row, kDraft, entry.item.Draft)) entry.item.Draft = *value;
        return;
    }
    // Not an item's SKU: the first stored variant with it, searched item by item, takes the row.
    for (const auto& [itemId, item] : catalog_.Items)
        for (const auto& [variantId, variant] : item.Variants) {
            if (variant.SKU != sku) continue;
            for (int column = 0; column < kColumnCount; ++column)
                if (Has(column) && !VariantColumn(column) && column != kDraft &&
                    !TrimBlanks(*Cell(row, column)).empty())
                    Problem(row.row, column, "not used for variants");
            // The change goes into the item's entry copy, so the variant is written back when the
            // whole item is.
            decimals(EntryFor(itemId, row.row).item.Variants.at(variantId));
            return;
        }
    Problem(row.row, kSku, "no item or variant has the SKU \"" + sku + "\"");
}

namespace {

// True when `path` is `folder` or below it; both resolved, links included.
bool Within(const fs::path& path, const std::string& folder) {
    // Both ends must be canonical for the comparison to hold; a folder that cannot be resolved
    // contains nothing.
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path relative = path.lexically_relative(root);
    // "/c/data/a.jpg" under "/c/data" gives "a.jpg", inside; "/c/other" gives "../other", outside.
    // The folder itself gives ".", which counts as inside.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// A spreadsheet anyone may have written must not publish the owner's other files: a picture
// comes from the catalog's data folder (so an export imports again) or from the pictures'
// folder (the spreadsheet's unless named) and below, wherever its links lead. The converter's
// reasons never quote the file.
std::string Planner::PictureSource(const CsvRow& row, int column, std::string_view cell,
                                   const MXItem& item, int number) {
    std::error_code ec;
    // A relative cell is taken from the spreadsheet's folder; an absolute one replaces the folder,
    // as std::filesystem's operator/ does.
    const fs::path source = fs::path(folder_) / std::string(UnguardedCell(TrimBlanks(cell)));
    // canonical resolves every link, so the folder checks below apply to where the file really is.
    const fs::path resolved = fs::canonical(source, ec);
    std::string error;
    // The checks run in order, and the first that fails gives the row's problem; only a file that
    // passes all of them returns its resolved path.
    if (catalog_.CatalogFolder.empty()) {
        Problem(row.row, column, "the catalog must be saved before pictures can be added");
    } else if (ec || !fs::is_regular_file(resolved, ec)) {
        Problem(row.row, column, "no picture file " + source.string());
    } else if (!Within(resolved, catalog_.CatalogFolder + "/data") &&
               !Within(resolved, picturesFrom_)) {
        // Lets the caller tell this case apart from the other problems.
        plan_.picturesOutside = true;
        Problem(row.row, column,
                "the picture " + source.string() +
                    " is neither in the catalog's data folder nor in " + picturesFrom_ +
                    " or below");
    } else if (catalog_.Items.count(item.ID) &&
               fs::equivalent(resolved, ItemPicturePath(catalog_, item.ID, number), ec)) {
        // The item's own stored picture in its place, as an export names it: nothing to convert.
    } else if (!pictures_.check(resolved.string(), &error)) {
        Problem(row.row, column, "cannot read the picture " + source.string() + ": " + error);
    } else {
        return resolved.string();
    }
    return {};
}

void Planner::ReadVariantRow(const CsvRow& row) {
    // Variant rows attach to the last item row read, so one before any item row has no owner.
    if (items_.empty()) {
        Problem(row.row, kType, "a variant must follow its item");
        return;
    }
    for (int column = 0; column < kColumnCount; ++column)
        if (Has(column) && !VariantColumn(column) && !TrimBlanks(*Cell(row, column)).empty())
            Problem(row.row, column, "not used for variants");
    FileItem& owner = items_.back();
    MXVariant variant;
    variant.SKU = OneLine(row, kSku);
    // A variant of an existing item keeps its ID, and what the file leaves out, when its SKU is
    // found among the stored ones.
    if (owner.existing)
        for (const auto& [id, stored] : catalog_.Items.at(owner.item.ID).Variants)
            if (stored.SKU == variant.SKU) variant = stored;
    variant.Name = OneLine(row, kName);
    const std::string* weight = Cell(row, kWeight);
    // The weight column may be missing, so its cell is passed as empty then.
    if (!VariantFieldsComplete(*Cell(row, kSku), *Cell(row, kName), *Cell(row, kPrice),
                               weight ? *weight : std::string()))
        for (int column : {kSku, kName, kPrice, kWeight})
            if (!Has(column) || TrimBlanks(*Cell(row, column)).empty())
                Problem(row.row, column, "missing value");
    if (auto earlier = rowBySku_.find(variant.SKU);
        !variant.SKU.empty() && earlier != rowBySku_.end())
        Problem(
            row.row, kSku,
            "the SKU \"" + variant.SKU + "\" is already in row " + std::to_string(earlier->second));
    else
        rowBySku_.emplace(variant.SKU, row.row);
    // A missing price or weight column gives 0 here, not the stored value.
    if (auto value = Decimal(row, kPrice, 0)) variant.Price = *value;
    if (auto value = Decimal(row, kWeight, 0)) variant.Weight = *value;
    ReadStockAndSale(row, variant);
    // A variant's picture cell names the item's picture it shows by its number.
    if (Has(kPicture)) {
        const std::string_view text = TrimBlanks(UnguardedCell(*Cell(row, kPicture)));
        int number = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty())
            variant.Picture = 0;
        else if (error == std::errc() && stop == text.data() + text.size() && number >= 1 &&
                 number <= kMaxExtraPictures + 1)
            variant.Picture = number;
        else
            Problem(row.row, kPicture,
                    "\"" + *Cell(row, kPicture) + "\" is not the number of one of the item's " +
                        "pictures (1 to " + std::to_string(kMaxExtraPictures + 1) + ")");
    }
    // A new variant needs an ID, and so does one whose ID another row of this item already took.
    if (variant.ID.empty() || owner.item.Variants.count(variant.ID)) {
        variant.ID = variantIds_.Next(variantIdsTaken_);
        variantIdsTaken_.insert(variant.ID);
    }
    // Both lists gain one entry per variant row, so they stay parallel.
    owner.variantRows.push_back(row.row);
    owner.variantIds.push_back(variant.ID);
    owner.item.Variants[variant.ID] = variant;
}

// "Tea/Green Tea;Gifts": each path from a top-level category down; missing ones are created.
std::vector<std::string> Planner::ResolveCategories(const CsvRow& row) {
    // "Tea/Green Tea;Gifts" splits into the paths {Tea, Green Tea} and {Gifts}; each is walked
    // from the top and gives the ID of its last category. Empty paths are skipped, and a path
    // listed twice gives its ID once.
    std::vector<std::string> ids;
    const std::string text(UnguardedCell(*Cell(row, kCategories)));
    std::vector<std::vector<std::string>> paths(1, std::vector<std::string>(1));
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            paths.back().back() += text[++i];
        } else if (c == '/') {
            paths.back().emplace_back();
        } else if (c == ';') {
            paths.emplace_back(1);
        } else {
            paths.back().back() += c;
        }
    }
    for (const auto& path : paths) {
        if (path.size() == 1 && TrimBlanks(path[0]).empty()) continue;  // "A;;B" or empty
        std::string parent;
        for (const std::string& raw : path) {
            const std::string name(TrimBlanks(StorableText(raw, false)));
            // The line break check uses the raw name, because the name is checked after
            // StorableText and trimming.
            if (name.empty() || raw.find_first_of("\r\n") != std::string::npos) {
                Problem(row.row, kCategories,
                        "an empty or broken category name in \"" + text + "\"");
                parent.clear();
                break;
            }
            parent = CategoryUnder(parent, name, row.row);
            if (parent.empty()) break;
        }
        if (!parent.empty() && std::find(ids.begin(), ids.end(), parent) == ids.end())
            ids.push_back(parent);
    }
    return ids;
}

// A category with this name under this parent is reused; otherwise one is created in the plan's
// result and registered for later rows.
std::string Planner::CategoryUnder(const std::string& parent, const std::string& name, int row) {
    if (auto found = categoryByName_.find({parent, name}); found != categoryByName_.end())
        return found->second;
    MXCatalog& result = plan_.result;
    const std::string id = categoryIds_.Next(result.Categories);
    MXCategory& category = result.Categories[id];
    category.ID = id;
    category.Name = name;
    // A refused parent takes the new category out again, and the empty ID makes ResolveCategories
    // drop that path.
    if (!ReparentCategory(result, id, parent)) {
        result.Categories.erase(id);
        Problem(row, kCategories, "the category \"" + name + "\" would be its own ancestor");
        return {};
    }
    categoryByName_.emplace(std::pair{parent, name}, id);
    return id;
}

// Names a file row when the item came from the file; otherwise the item must be stored in the
// catalog, as at() requires.
std::string Planner::Holder(const RecordRef& ref) const {
    if (auto row = rowByItem_.find(ref.item); row != rowByItem_.end())
        return "row " + std::to_string(row->second);
    const MXItem& item = catalog_.Items.at(ref.item);
    if (!ref.variant.empty()) return "a variant of the item \"" + item.Name + "\"";
    return "the item \"" + item.Name + "\"";
}

// Checks each file item and its file-read variants against names built over the whole result, so
// stored records and new rows compete on equal terms.
void Planner::CheckRules() {
    const RecordNames names(plan_.result);
    for (const FileItem& entry : items_) {
        const MXItem& item = entry.item;
        const RecordRef self{item.ID, {}};
        switch (CheckItem(names, item)) {
            case ItemRule::SkuInUse:
                // No other holder means the clash is with one of the item's own variants.
                if (const RecordRef* holder = names.SkuHolder(item.SKU, &self))
                    Problem(entry.row, kSku,
                            "the SKU \"" + item.SKU + "\" is already used by " + Holder(*holder));
                else
                    Problem(entry.row, kSku,
                            "the SKU \"" + item.SKU + "\" is also one of its variants' SKUs");
                break;
            case ItemRule::NameInUse:
                Problem(entry.row, kName,
                        "the name \"" + item.Name + "\" is already used by " +
                            Holder(*names.NameHolder(item.Name, self)));
                break;
            default:
                break;
        }
        // Each checked variant is compared against every variant of its item, stored ones
        // included.
        std::vector<const MXVariant*> siblings;
        for (const auto& [id, variant] : item.Variants) siblings.push_back(&variant);
        for (size_t i = 0; i < entry.variantIds.size(); ++i) {
            const MXVariant& variant = item.Variants.at(entry.variantIds[i]);
            if (CheckVariant(names, item.ID, variant, siblings) != ItemRule::SkuInUse) continue;
            const RecordRef me{item.ID, variant.ID};
            const RecordRef* holder = names.SkuHolder(variant.SKU, &me);
            Problem(entry.variantRows[i], kSku,
                    "the SKU \"" + variant.SKU + "\" is already used by " +
                        (holder ? Holder(*holder) : "another variant of its item"));
        }
    }
}

}  // namespace

ImportPlan PlanImport(const MXCatalog& catalog, std::string_view bytes,
                      const std::string& csvFolder, const PictureConverter& pictures,
                      const std::string& picturesFrom) {
    CsvTable table;
    CsvProblem problem;
    // A CSV that cannot be read gives a plan holding only that problem, with an empty result.
    if (!ReadCsv(bytes, table, problem)) {
        ImportPlan plan;
        plan.problems.push_back(problem);
        return plan;
    }
    return PlanImport(catalog, std::move(table), csvFolder, pictures, picturesFrom);
}

ImportPlan PlanImport(const MXCatalog& catalog, CsvTable table, const std::string& csvFolder,
                      const PictureConverter& pictures, const std::string& picturesFrom) {
    ImportPlan plan;
    // The Planner writes its findings straight into `plan`.
    Planner(catalog, csvFolder, picturesFrom, pictures, plan).Run(std::move(table));
    return plan;
}

// The plan must be free of problems. Pictures are written next to their targets under a temporary
// name, the catalog is committed, and only then are they renamed, so a failure leaves the stored
// pictures as they were. On success `catalog` takes the plan's result by move.
bool ApplyImport(ImportPlan& plan, MXCatalog& catalog, const PictureConverter& pictures,
                 const std::function<bool(MXCatalog&)>& commit, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!plan.problems.empty()) return fail("the import has problems");
    std::vector<std::pair<std::string, std::string>> staged;  // written file, final name
    auto discard = [&] {
        for (const auto& [temp, final] : staged) std::remove(temp.c_str());
    };
    for (const PictureJob& job : plan.pictures) {
        const std::string target = ItemPicturePath(plan.result, job.itemId, job.number);
        const std::string temp = target + ".importing";
        std::string why;
        // Staged before converting, so a half-written file is removed with the rest when
        // converting fails.
        staged.emplace_back(temp, target);
        if (!pictures.convert(job.source, temp, &why)) {
            discard();
            return fail("the picture " + job.source + " could not be written: " + why);
        }
    }
    if (!commit(plan.result)) {
        discard();
        return fail("the catalog could not be saved");
    }
    // With a count of 2, pictures 2 and 3 stay and numbers 4 up to kMaxExtraPictures + 1 are
    // deleted.
    for (const auto& [temp, target] : staged) std::rename(temp.c_str(), target.c_str());
    // Extra pictures beyond a shortened list go.
    for (const auto& [itemId, count] : plan.extraPictureCounts)
        for (int number = count + 2; number <= kMaxExtraPictures + 1; ++number)
            std::remove(ItemPicturePath(plan.result, itemId, number).c_str());
    catalog = std::move(plan.result);
    return true;
}
