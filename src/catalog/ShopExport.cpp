/*
 * Reads a Shopify or WooCommerce product export, already split into a CsvTable, into a ShopExport
 * of items, variants, pictures and categories, and writes that back out as a table in the import's
 * own columns. DetectShopFormat picks the reader from the header's column names. Each reader goes
 * through a Sheet, which finds cells by trimmed column name and records problems straight into the
 * ShopExport; rows left out go to `skipped`. Both readers end with MakeUnique, so SKUs and names
 * are unique before ShopItemTable writes one item row followed by a row per variant.
 */
#include "ShopExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "BulkEdit.h"
#include "CatalogRules.h"
#include "ItemSpreadsheet.h"
#include "SafeHtml.h"

namespace {

// ASCII only: bytes outside A to Z, UTF-8 ones included, are copied unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Splits at `separator`, trimming each part; "\," inside a part is a plain comma.
std::vector<std::string> SplitList(std::string_view text, char separator) {
    // With ',' as separator, "a\,b, c,," gives "a,b" and "c": empty parts are dropped, and a
    // backslash before any other character stays in the text.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == separator)
            parts.back() += text[++i];
        else if (text[i] == separator)
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    std::vector<std::string> out;
    for (const std::string& part : parts)
        if (!TrimBlanks(part).empty()) out.emplace_back(TrimBlanks(part));
    return out;
}

// "Clothing > Tshirts": a path from a top-level category down.
std::vector<std::string> CategoryPathOf(std::string_view text) {
    // Empty levels are dropped, so "A >> B" and "A > B >" both give A, B; text without '>' is a
    // one-level path.
    std::vector<std::string> path;
    size_t start = 0;
    for (size_t at; (at = text.find('>', start)) != std::string_view::npos; start = at + 1)
        if (!TrimBlanks(text.substr(start, at - start)).empty())
            path.emplace_back(TrimBlanks(text.substr(start, at - start)));
    if (!TrimBlanks(text.substr(start)).empty()) path.emplace_back(TrimBlanks(text.substr(start)));
    return path;
}

// A handle as shops make them from a name: lower-case letters and digits joined by '-'.
std::string Slug(std::string_view name) {
    // Each run of other characters, UTF-8 bytes included, becomes one '-', and leading and
    // trailing ones go: "Men's T-Shirt (Blue)" gives "men-s-t-shirt-blue". A name with no ASCII
    // letter or digit gives an empty handle.
    std::string out;
    for (char c : Lower(name)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The single category an item gets when the export names none.
const char* const kNoCategory = "Products";

// The export's cells by column name.
class Sheet {
public:
    // Names are trimmed; when two columns share a name the first wins, since emplace keeps an
    // existing key.
    Sheet(const CsvTable& table, ShopExport& shop) : table_(table), shop_(shop) {
        for (size_t i = 0; i < table.header.size(); ++i)
            index_.emplace(std::string(TrimBlanks(table.header[i])), i);
    }
    bool Has(const std::string& column) const { return index_.count(column) != 0; }
    // The first column whose name starts with `prefix` ("Weight (" for "Weight (kg)").
    std::string ColumnStarting(std::string_view prefix) const {
        for (const std::string& name : table_.header)
            if (TrimBlanks(name).substr(0, prefix.size()) == prefix)
                return std::string(TrimBlanks(name));
        return {};
    }
    // A missing column and a row shorter than the header both read as an empty cell, so optional
    // columns need no checks.
    std::string Cell(const CsvRow& row, const std::string& column) const {
        auto found = index_.find(column);
        if (found == index_.end() || found->second >= row.fields.size()) return {};
        return std::string(TrimBlanks(row.fields[found->second]));
    }
    // A cell of HTML, or nothing with a problem when it is too large to be read safely.
    std::string Html(const CsvRow& row, const std::string& column) {
        std::string text = Cell(row, column);
        // The problem is listed and the text emptied, so the description reads as empty instead of
        // the whole row being lost.
        if (const std::string why = HtmlTooLarge(text); !why.empty()) {
            Problem(row.row, column, why);
            text.clear();
        }
        return text;
    }
    void Problem(int row, const std::string& column, const std::string& message) {
        shop_.problems.push_back({row, column, message});
    }
    // Every missing column is reported at row 1 rather than stopping at the first, so one read
    // lists them all; the readers return before touching any row when this fails.
    bool Require(const std::vector<std::string>& columns) {
        bool ok = true;
        for (const std::string& column : columns)
            if (!Has(column)) {
                Problem(1, column, "missing column");
                ok = false;
            }
        return ok;
    }
    // A price or weight; an empty cell is `fallback` when one is given, else a problem.
    float Number(const CsvRow& row, const std::string& column, const float* fallback = nullptr) {
        // An unreadable number is reported with ReadDecimal's message, and whatever value it left
        // (starting from 0) is returned, so the row is still read.
        const std::string text = Cell(row, column);
        if (text.empty()) {
            if (fallback) return *fallback;
            Problem(row.row, column, "missing value");
            return 0;
        }
        float value = 0;
        std::string message;
        if (!ReadDecimal(text, table_.separator, value, message)) Problem(row.row, column, message);
        return value;
    }

private:
    const CsvTable& table_;
    // The export being built; every Problem goes into its list.
    ShopExport& shop_;
    std::unordered_map<std::string, size_t> index_;
};

// Real exports repeat SKUs and names. A repeated SKU gets "-2", "-3", ..., an empty one the
// product's handle, and a repeated item name " (2)", " (3)", ...; each change is listed.
void MakeUnique(ShopExport& shop, const std::string& skuColumn, const std::string& nameColumn) {
    // `given` holds every non-empty SKU in the export before any change, so a made-up SKU never
    // takes one that a later row still owns; `used` holds those already handed out.
    std::set<std::string> given, used, names;
    for (const ShopItem& item : shop.items) {
        given.insert(item.sku);
        for (const ShopVariant& variant : item.variants) given.insert(variant.sku);
    }
    given.erase("");
    auto unique = [&](std::string& sku, int row, const std::string& handle) {
        const std::string base = sku.empty() ? handle : sku;
        std::string candidate = base;
        // A SKU keeps its text on first use. Suffixes are tried only when it was used before, or
        // when an empty SKU's handle is some row's SKU. Example: two products with SKU "TEE" keep
        // "TEE" and get "TEE-2", or "TEE-3" when "TEE-2" is in the export. An empty SKU on handle
        // "tee" becomes "tee" and is listed as having no SKU.
        const bool clash = used.count(base) || (sku.empty() && given.count(base));
        for (int n = 2; clash && (used.count(candidate) || given.count(candidate)); ++n)
            candidate = base + "-" + std::to_string(n);
        used.insert(candidate);
        if (candidate == sku) return;
        shop.renamed.push_back({row, skuColumn,
                                sku.empty() ? "no SKU, now \"" + candidate + "\""
                                            : "\"" + sku + "\" is now \"" + candidate + "\""});
        sku = candidate;
    };
    for (ShopItem& item : shop.items) {
        unique(item.sku, item.row, item.handle);
        for (ShopVariant& variant : item.variants) unique(variant.sku, variant.row, item.handle);
        std::string name = item.name;
        // Names are compared by NameKey, and each try appends " (n)" to the original name, not to
        // the previous try; an empty name is never renamed.
        for (int n = 2; !name.empty() && names.count(NameKey(name)); ++n)
            name = item.name + " (" + std::to_string(n) + ")";
        names.insert(NameKey(name));
        if (name == item.name) continue;
        shop.renamed.push_back(
            {item.row, nameColumn, "\"" + item.name + "\" is now \"" + name + "\""});
        item.name = name;
    }
}

// Grams in one unit of a shop's weights ("kg", "g", "lbs", "oz"); 0 for an unknown unit.
double GramsPer(const std::string& unit) {
    const std::string u = Lower(unit);
    if (u == "kg" || u == "kgs") return 1000;
    if (u == "g") return 1;
    if (u == "lb" || u == "lbs") return 453.59237;
    if (u == "oz") return 28.349523125;
    return 0;
}

// A weight in `unit` as the catalog's WeightUnit holds it; an unknown unit is taken as it is. A
// converted weight keeps four decimals, so that `info` holds it exactly and the same export
// imported again changes nothing.
float CatalogWeight(float weight, const std::string& unit, std::string_view catalogUnit) {
    // Nothing changes when the export's unit is unknown or equals the catalog's. Example: 1.5 lbs
    // into a kg catalog is 1.5 × 453.59237 / 1000 = 0.68038…, stored as 0.6804.
    const double grams = GramsPer(unit);
    const double target = GramsPer(std::string(catalogUnit));
    if (grams == 0 || grams == target) return weight;
    return static_cast<float>(std::round(weight * grams / target * 10000) / 10000);
}

// The pictures of a product in order: the first is the main one, the next kMaxExtraPictures the
// extra ones; any further ones are listed as skipped.
void SetPictures(ShopItem& item, std::vector<ShopPicture> pictures, const std::string& column,
                 ShopExport& shop) {
    // An item given no pictures keeps its picture fields as they were. Each skipped picture is
    // listed with its own row and address under `column`.
    if (pictures.empty()) return;
    item.pictureUrl = pictures.front().url;
    item.pictureRow = pictures.front().row;
    for (size_t i = 1; i < pictures.size(); ++i) {
        if (item.extraPictures.size() < static_cast<size_t>(kMaxExtraPictures))
            item.extraPictures.push_back(pictures[i]);
        else
            shop.skipped.push_back({pictures[i].row, column, pictures[i].url});
    }
}

// The number of the product's picture at `url` (1 main, 2 … extra); 0 when it has none such.
int PictureNumber(const ShopItem& item, const std::string& url) {
    if (url.empty()) return 0;
    if (url == item.pictureUrl) return 1;
    // A variant image that SetPictures listed as skipped is found nowhere here and gives 0.
    for (size_t i = 0; i < item.extraPictures.size(); ++i)
        if (item.extraPictures[i].url == url) return static_cast<int>(i) + 2;
    return 0;
}

// A stock count as shops give it: a number, where less than none is none.
int32_t StockCount(const std::string& text) {
    // The whole text must be a number, else the count is 0. A fraction is cut toward zero ("3.7"
    // gives 3), and counts over two billion are capped at 2,000,000,000 to fit int32_t.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value < 0 ? 0 : value > 2e9 ? 2000000000 : static_cast<int32_t>(value);
}

// An empty or unreadable position gives 1 << 30, which sorts after every real one.
int Position(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 1 << 30;
}

}  // namespace

// Shopify is checked first, so a header with both sets of columns reads as Shopify, and one
// matching neither falls to ShopFormat::Marlix.
ShopFormat DetectShopFormat(const std::vector<std::string>& header) {
    std::set<std::string> names;
    for (const std::string& name : header) names.emplace(TrimBlanks(name));
    if (names.count("Handle") && names.count("Title") && names.count("Variant Price"))
        return ShopFormat::Shopify;
    if (names.count("Type") && names.count("SKU") && names.count("Regular price"))
        return ShopFormat::WooCommerce;
    return ShopFormat::Marlix;
}

const char* ShopFormatName(ShopFormat format) {
    switch (format) {
        case ShopFormat::Shopify:
            return "shopify";
        case ShopFormat::WooCommerce:
            return "woocommerce";
        default:
            return "marlix";
    }
}

// An unknown name returns false and leaves `format` as it was.
bool ShopFormatByName(const std::string& name, ShopFormat& format) {
    for (ShopFormat f : {ShopFormat::Marlix, ShopFormat::Shopify, ShopFormat::WooCommerce})
        if (name == ShopFormatName(f)) {
            format = f;
            return true;
        }
    return false;
}

ShopExport ReadShopifyExport(const CsvTable& table, std::string_view weightUnit) {
    ShopExport shop;
    shop.format = ShopFormat::Shopify;
    shop.columns = {{"sku", "Variant SKU"},
                    {"name", "Title"},
                    {"price", "Variant Price"},
                    {"weight", "Variant Grams"},
                    {"categories", "Type"},
                    {"keywords", "Tags"},
                    {"short_description", "SEO Description"},
                    {"long_description", "Body (HTML)"}};
    Sheet sheet(table, shop);
    // With a required column missing, only the problems and the column map come back.
    if (!sheet.Require({"Handle", "Title", "Variant Price"})) return shop;

    // Rows are grouped by Handle in the order each handle first appears, so a product's rows need
    // not be adjacent; a row without a handle is reported and joins no product.
    std::vector<std::vector<const CsvRow*>> products;
    std::unordered_map<std::string, size_t> byHandle;
    for (const CsvRow& row : table.rows) {
        const std::string handle = sheet.Cell(row, "Handle");
        if (handle.empty()) {
            sheet.Problem(row.row, "Handle", "missing value");
            continue;
        }
        auto [at, added] = byHandle.emplace(handle, products.size());
        if (added) products.emplace_back();
        products[at->second].push_back(&row);
    }
    for (const auto& rows : products) {
        // Name, status, descriptions, tags and category come from the product's first row only.
        const CsvRow& first = *rows.front();
        ShopItem item;
        item.row = first.row;
        item.handle = sheet.Cell(first, "Handle");
        item.name = sheet.Cell(first, "Title");
        const std::string status = Lower(sheet.Cell(first, "Status"));
        // Compared lower-cased; an empty Published or Status leaves the product published.
        item.draft = Lower(sheet.Cell(first, "Published")) == "false" || status == "draft" ||
                     status == "archived";
        const std::string body = sheet.Html(first, "Body (HTML)");
        item.longDesc = SafeHtml(body);
        // Shops store it escaped as HTML; the store's pages show it as plain text.
        const std::string seo = sheet.Html(first, "SEO Description");
        item.shortDesc = seo.empty() ? FirstSentence(body) : PlainText(seo);
        item.keywords = sheet.Cell(first, "Tags");
        std::string category = sheet.Cell(first, "Type");
        // Type names the category. Failing that, it is the last level of Product Category
        // ("Clothing > Tshirts" gives "Tshirts"), and failing both, kNoCategory; either way the
        // item gets one single-level category.
        if (category.empty()) {
            const auto path = CategoryPathOf(sheet.Cell(first, "Product Category"));
            category = path.empty() ? kNoCategory : path.back();
        }
        item.categories.push_back({category});
        bool allUntaxed = true;
        bool noneShipped = true;
        std::vector<const CsvRow*> variantRows;
        std::vector<std::pair<int, ShopPicture>> pictures;  // by Image Position
        // Each distinct Image Src is kept once, with its Image Position and the row that first
        // gave it.
        for (const CsvRow* row : rows) {
            const std::string src = sheet.Cell(*row, "Image Src");
            if (!src.empty() && std::none_of(pictures.begin(), pictures.end(),
                                             [&](const auto& p) { return p.second.url == src; }))
                pictures.push_back({Position(sheet.Cell(*row, "Image Position")),
                                    {src, sheet.Cell(*row, "Image Alt Text"), row->row}});
            // Rows that only add a picture have no variant fields.
            if (sheet.Cell(*row, "Option1 Value").empty() &&
                sheet.Cell(*row, "Variant Price").empty() &&
                sheet.Cell(*row, "Variant SKU").empty())
                continue;
            variantRows.push_back(row);
            // Untaxed and unshipped need every variant row to say "false"; one row with anything
            // else, or nothing, decides against.
            allUntaxed = allUntaxed && Lower(sheet.Cell(*row, "Variant Taxable")) == "false";
            noneShipped =
                noneShipped && Lower(sheet.Cell(*row, "Variant Requires Shipping")) == "false";
        }
        item.nonTaxable = !variantRows.empty() && allUntaxed;
        if (!variantRows.empty() && noneShipped) item.itemCount = 0;
        // A variant's own picture joins the product's pictures when they lack it.
        for (const CsvRow* row : variantRows) {
            const std::string src = sheet.Cell(*row, "Variant Image");
            if (!src.empty() && std::none_of(pictures.begin(), pictures.end(),
                                             [&](const auto& p) { return p.second.url == src; }))
                pictures.push_back({1 << 30, {src, "", row->row}});
        }
        // Variant images carry position 1 << 30, so they follow every positioned picture, and
        // stable_sort keeps equal positions in the order found.
        std::stable_sort(pictures.begin(), pictures.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ShopPicture> ordered;
        for (auto& [position, picture] : pictures) ordered.push_back(std::move(picture));
        // This must run before variantOf, because PictureNumber looks the variant's image up among
        // the pictures kept here.
        SetPictures(item, std::move(ordered), "Image Src", shop);
        auto variantOf = [&](const CsvRow& row) {
            ShopVariant variant;
            variant.row = row.row;
            variant.sku = sheet.Cell(row, "Variant SKU");
            // The variant name joins the non-empty option values: "Red", "", "L" gives "Red / L".
            for (const char* option : {"Option1 Value", "Option2 Value", "Option3 Value"}) {
                const std::string value = sheet.Cell(row, option);
                if (value.empty()) continue;
                if (!variant.name.empty()) variant.name += " / ";
                variant.name += value;
            }
            variant.price = sheet.Number(row, "Variant Price");
            const float none = 0;
            // Shopify keeps every weight in grams; its weight unit only says how it is shown.
            variant.weight =
                CatalogWeight(sheet.Number(row, "Variant Grams", &none), "g", weightUnit);
            // Stock is read only when an inventory tracker is named; otherwise the variant's stock
            // is not set.
            if (!sheet.Cell(row, "Variant Inventory Tracker").empty())
                variant.stock = StockCount(sheet.Cell(row, "Variant Inventory Qty"));
            variant.compareAt = sheet.Number(row, "Variant Compare At Price", &none);
            variant.picture = PictureNumber(item, sheet.Cell(row, "Variant Image"));
            return variant;
        };
        if (variantRows.empty()) {
            sheet.Problem(first.row, "Variant Price", "missing value");
            continue;
        }
        // A lone variant whose Option1 Value is "Default Title" moves its fields onto the item,
        // and no variant is made. Otherwise the item's SKU is its handle and it shows the first
        // variant's price and weight, while its stock and compare-at price are not set here.
        if (variantRows.size() == 1 &&
            sheet.Cell(*variantRows[0], "Option1 Value") == "Default Title") {
            const ShopVariant only = variantOf(*variantRows[0]);
            item.sku = only.sku;
            item.price = only.price;
            item.weight = only.weight;
            item.stock = only.stock;
            item.compareAt = only.compareAt;
        } else {
            for (const CsvRow* row : variantRows) item.variants.push_back(variantOf(*row));
            item.sku = item.handle;
            item.price = item.variants.front().price;
            item.weight = item.variants.front().weight;
        }
        shop.items.push_back(std::move(item));
    }
    // Renames are reported under the Shopify column names.
    MakeUnique(shop, "Variant SKU", "Title");
    return shop;
}

ShopExport ReadWooCommerceExport(const CsvTable& table, std::string_view weightUnit) {
    ShopExport shop;
    shop.format = ShopFormat::WooCommerce;
    Sheet sheet(table, shop);
    // An export without a weight column gives an empty name and unit, and no weight is then read.
    const std::string weightColumn = sheet.ColumnStarting("Weight (");
    // "Weight (kg)": the unit between the brackets.
    const std::string shopUnit =
        weightColumn.size() > 9 ? weightColumn.substr(8, weightColumn.size() - 9) : "";
    auto weightOf = [&](const CsvRow& row, const float* fallback) {
        return CatalogWeight(sheet.Number(row, weightColumn, fallback), shopUnit, weightUnit);
    };
    // The map is set before Require, so it comes back even when required columns are missing.
    shop.columns = {{"sku", "SKU"},
                    {"name", "Name"},
                    {"price", "Regular price"},
                    {"weight", weightColumn},
                    {"categories", "Categories"},
                    {"keywords", "Tags"},
                    {"short_description", "Short description"},
                    {"long_description", "Description"}};
    if (!sheet.Require({"Type", "SKU", "Name", "Regular price"})) return shop;

    const float none = 0;
    // A Sale price, when present, is the price and must read. Otherwise Regular price is used, and
    // it may be empty (read as 0) only when `required` is false.
    auto price = [&](const CsvRow& row, bool required) {
        if (!sheet.Cell(row, "Sale price").empty()) return sheet.Number(row, "Sale price");
        return sheet.Number(row, "Regular price", required ? nullptr : &none);
    };
    auto published = [&](const CsvRow& row) {
        const std::string text = sheet.Cell(row, "Published");
        // Only "0" and "-1" unpublish; an empty cell counts as published.
        return text != "0" && text != "-1";
    };
    // "Manage stock?" 1 counts the stock; otherwise "In stock?" 0 is sold out.
    auto stockAndSale = [&](const CsvRow& row, auto& record) {
        // When neither applies, the record's stock is left as it was.
        if (sheet.Cell(row, "Manage stock?") == "1")
            record.stock = StockCount(sheet.Cell(row, "Stock"));
        else if (sheet.Cell(row, "In stock?") == "0")
            record.stock = 0;
        // With a sale price, the regular one becomes the compare-at price.
        if (!sheet.Cell(row, "Sale price").empty())
            record.compareAt = sheet.Number(row, "Regular price", &none);
    };
    // Both keys point at the item's index in shop.items; the first product to claim a key keeps
    // it.
    std::unordered_map<std::string, size_t> byParentName;  // "id:N" and SKU to the item
    // Variations wait for a second pass, so one listed before its parent still finds it.
    std::vector<const CsvRow*> variations;
    // Indices of items priced from their own row; the rest take their first variation's price
    // after the variations are read.
    std::set<size_t> pricedItems;
    for (const CsvRow& row : table.rows) {
        // Type is a comma list compared lower-cased, such as "simple, virtual"; "variation" is
        // checked before the grouped, external and unknown-type skips.
        const auto types = SplitList(Lower(sheet.Cell(row, "Type")), ',');
        auto is = [&](const char* type) {
            return std::find(types.begin(), types.end(), type) != types.end();
        };
        const std::string name = sheet.Cell(row, "Name");
        if (is("variation")) {
            variations.push_back(&row);
            continue;
        }
        std::string why;
        if (is("grouped"))
            why = "grouped product";
        else if (is("external"))
            why = "external product";
        else if (!is("simple") && !is("variable"))
            why = "unknown type \"" + sheet.Cell(row, "Type") + "\"";
        if (!why.empty()) {
            shop.skipped.push_back({row.row, "", "\"" + name + "\": " + why});
            continue;
        }
        ShopItem item;
        item.row = row.row;
        item.name = name;
        item.sku = sheet.Cell(row, "SKU");
        const std::string id = sheet.Cell(row, "ID");
        item.handle = Slug(name);
        // A name with no ASCII letter or digit falls back to the ID, for example "id-42".
        if (item.handle.empty()) item.handle = "id-" + id;
        const bool simple = is("simple");
        // Only a simple product must have a price; a variable one may leave its price cells empty.
        item.price = price(row, simple);
        item.draft = !published(row);
        stockAndSale(row, item);
        if (simple || !sheet.Cell(row, "Sale price").empty() ||
            !sheet.Cell(row, "Regular price").empty())
            pricedItems.insert(shop.items.size());
        if (!weightColumn.empty()) item.weight = weightOf(row, &none);
        if (is("virtual") || is("downloadable")) item.itemCount = 0;
        item.nonTaxable = Lower(sheet.Cell(row, "Tax status")) == "none";
        item.keywords = sheet.Cell(row, "Tags");
        const std::string description = sheet.Html(row, "Description");
        item.longDesc = SafeHtml(description);
        const std::string shortDesc = sheet.Html(row, "Short description");
        item.shortDesc = shortDesc.empty() ? FirstSentence(description) : PlainText(shortDesc);
        // Each comma part is a '>' path, so "A > B, C" gives the paths A/B and C, and "\," keeps a
        // comma inside a name.
        for (const std::string& path : SplitList(sheet.Cell(row, "Categories"), ','))
            item.categories.push_back(CategoryPathOf(path));
        if (item.categories.empty()) item.categories.push_back({kNoCategory});
        std::vector<ShopPicture> images;
        for (const std::string& url : SplitList(sheet.Cell(row, "Images"), ','))
            images.push_back({url, "", row.row});
        SetPictures(item, std::move(images), "Images", shop);
        // The picture row is the product's row even when its Images cell is empty.
        item.pictureRow = row.row;
        if (!id.empty()) byParentName.emplace("id:" + id, shop.items.size());
        if (!item.sku.empty()) byParentName.emplace(item.sku, shop.items.size());
        shop.items.push_back(std::move(item));
    }
    for (const CsvRow* row : variations) {
        const std::string parent = sheet.Cell(*row, "Parent");
        const std::string name = sheet.Cell(*row, "Name");
        // Parent is looked up as written, matching either "id:N" or a product's SKU; an unmatched
        // one skips the variation.
        auto owner = byParentName.find(parent);
        if (owner == byParentName.end()) {
            shop.skipped.push_back({row->row, "Parent",
                                    "\"" + name + "\": no imported product is \"" + parent + "\""});
            continue;
        }
        ShopItem& item = shop.items[owner->second];
        ShopVariant variant;
        variant.row = row->row;
        variant.sku = sheet.Cell(*row, "SKU");
        // Attribute columns are read from 1 upward until a number has no "Attribute N value(s)"
        // column, so a gap in the numbering hides the later ones.
        for (int n = 1; sheet.Has("Attribute " + std::to_string(n) + " value(s)"); ++n) {
            const std::string value =
                sheet.Cell(*row, "Attribute " + std::to_string(n) + " value(s)");
            if (value.empty()) continue;
            if (!variant.name.empty()) variant.name += " / ";
            variant.name += value;
        }
        // With no attribute values, the variation's own Name names it.
        if (variant.name.empty()) variant.name = name;
        variant.price = price(*row, true);
        stockAndSale(*row, variant);
        // A variation inherits the parent's weight unless its own weight cell is filled, and then
        // that cell must read.
        variant.weight = item.weight;
        if (!weightColumn.empty() && !sheet.Cell(*row, weightColumn).empty())
            variant.weight = weightOf(*row, nullptr);
        item.variants.push_back(std::move(variant));
    }
    // This runs after every variation is attached, since the fallback price comes from them; an
    // item with no price of its own and no variation is reported as missing one.
    for (size_t i = 0; i < shop.items.size(); ++i) {
        ShopItem& item = shop.items[i];
        if (pricedItems.count(i)) continue;
        // A variable product shows the price of its first variation.
        if (item.variants.empty())
            sheet.Problem(item.row, "Regular price", "missing value");
        else
            item.price = item.variants.front().price;
    }
    // Renames are reported under WooCommerce's column names.
    MakeUnique(shop, "SKU", "Name");
    return shop;
}

// Each item row fills the cells in `header` order, and each variant row after it fills only the
// variant cells.
CsvTable ShopItemTable(const ShopExport& shop) {
    CsvTable table;
    table.header = {"type",
                    "sku",
                    "name",
                    "price",
                    "weight",
                    "non_taxable",
                    "keywords",
                    "short_description",
                    "long_description",
                    "categories",
                    "item_count",
                    "picture",
                    "stock",
                    "compare_at_price",
                    "pictures",
                    "picture_alts",
                    "draft"};
    auto number = [](float value) { return ExactPriceText(value, 0); };
    // In the categories cell, '/' separates levels and ';' separates categories, so those
    // characters and the backslash are escaped inside names: {"Clothing", "T/Shirts"} and {"Sale"}
    // give "Clothing/T\/Shirts;Sale".
    auto escaped = [](const std::string& name) {
        std::string out;
        for (char c : name) {
            if (c == '\\' || c == '/' || c == ';') out += '\\';
            out += c;
        }
        return out;
    };
    for (const ShopItem& item : shop.items) {
        std::string categories;
        for (const auto& path : item.categories) {
            if (!categories.empty()) categories += ';';
            for (size_t i = 0; i < path.size(); ++i)
                categories += (i > 0 ? "/" : "") + escaped(path[i]);
        }
        // Addresses and alts stay paired by index, so each alt lines up with its picture in the
        // two list cells.
        std::vector<std::string> urls, alts;
        for (const ShopPicture& picture : item.extraPictures) {
            urls.push_back(picture.url);
            alts.push_back(picture.alt);
        }
        const std::string pictures = ListCell(urls);
        // Text cells as our own export writes them, so the import keeps a leading ' or '=. The
        // main picture is fetched apart; the extra ones' addresses go with the import.
        table.rows.push_back(
            {item.row,
             {"item", GuardedCell(item.sku), GuardedCell(item.name), number(item.price),
              number(item.weight), item.nonTaxable ? "yes" : "no", GuardedCell(item.keywords),
              GuardedCell(item.shortDesc), GuardedCell(item.longDesc), GuardedCell(categories),
              std::to_string(item.itemCount), "", StockText(item.stock),
              item.compareAt > 0 ? number(item.compareAt) : "", GuardedCell(pictures),
              GuardedCell(ListCell(alts)), item.draft ? "yes" : "no"}});
        // Variant rows leave the item-only cells empty. Their picture cell holds PictureNumber's
        // result, empty for 0, and a compare-at price appears only when it is above 0.
        for (const ShopVariant& variant : item.variants)
            table.rows.push_back(
                {variant.row,
                 {"variant", GuardedCell(variant.sku), GuardedCell(variant.name),
                  number(variant.price), number(variant.weight), "", "", "", "", "", "",
                  variant.picture > 0 ? std::to_string(variant.picture) : "",
                  StockText(variant.stock),
                  variant.compareAt > 0 ? number(variant.compareAt) : ""}});
    }
    return table;
}
