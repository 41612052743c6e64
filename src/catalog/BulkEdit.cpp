/*
 * Carries out bulk edits on catalog items: price changes, category filing, duplication and
 * removal, plus the price rounding and text they rely on. Currency decimals come from ICU, and
 * RoundPrice feeds both PriceText and every price that ChangePrices stores. Category edits copy
 * each item's category list, change the copy and hand all the copies to FileItems, which rewrites
 * both the items' CategoryIDs and the categories' ItemIDs. DuplicateItem checks its new SKUs and
 * name against a RecordNames index built before the copy is added.
 */
#include "BulkEdit.h"

#include <unicode/ucurr.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "CatalogRules.h"
#include "MXCatalog.h"
#include "RecordId.h"

// Any code that is not three characters long, or that ICU reports an error for, falls back to 2
// decimals.
int CurrencyDecimals(std::string_view currency) {
    if (currency.size() != 3) return 2;
    // ICU expects a NUL-terminated UTF-16 code, so the three characters are widened one by one.
    UChar code[4] = {UChar(currency[0]), UChar(currency[1]), UChar(currency[2]), 0};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(code, &status);
    return U_SUCCESS(status) ? digits : 2;
}

double RoundPrice(double price, int decimals) {
    // Scaling by 10^decimals lets std::round round half away from zero. For example, 8.125 with 2
    // decimals becomes 812.5, then 813, then 8.13.
    const double scale = std::pow(10.0, decimals);
    return std::round(price * scale) / scale;
}

std::string PriceText(double price, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, RoundPrice(price, decimals));
    // No "-0.00" for a price that rounds to zero.
    return std::string_view(text).find_first_not_of("-0.") == std::string_view::npos
               ? std::string(text + (text[0] == '-'))
               : std::string(text);
}

std::string ExactPriceText(float price, int decimals) {
    char text[64];
    // The fixed format gives the shortest digits that read back as the same float, never an
    // exponent.
    const auto end = std::to_chars(text, text + sizeof text, price, std::chars_format::fixed).ptr;
    std::string out(text, end);
    const size_t point = out.find('.');
    const int has = point == std::string::npos ? 0 : int(out.size() - point - 1);
    // Zeros are only ever added, never digits cut. For example, "8.5" with 2 decimals gains one
    // '0', and "8" gains "." and "00"; with 0 decimals nothing changes.
    if (has < decimals) {
        if (point == std::string::npos) out += '.';
        out.append(size_t(decimals - has), '0');
    }
    return out;
}

namespace {

double NewPrice(float price, const PriceChange& change, int decimals) {
    // The new price is computed in double from the stored float. A percentage scales the price, so
    // 20 with amount -10 gives 18; otherwise the amount is added.
    const double value = change.percent ? price * (1 + change.amount / 100) : price + change.amount;
    return RoundPrice(value, decimals);
}

bool Acceptable(double price) {
    // Zero is allowed; NaN, infinities and negative prices are refused.
    return std::isfinite(price) && price >= 0;
}

}  // namespace

std::string ChangePrices(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                         const PriceChange& change, int decimals) {
    // Checked in full first, so a refusal leaves every price as it was.
    for (const std::string& id : itemIds) {
        auto found = catalog.Items.find(id);
        if (found == catalog.Items.end()) continue;
        const MXItem& item = found->second;
        // The check goes through NewPrice exactly as the second pass does, so whatever passes here
        // is what gets stored.
        bool ok = Acceptable(NewPrice(item.Price, change, decimals));
        if (change.variants)
            for (const auto& [variantId, variant] : item.Variants)
                ok = ok && Acceptable(NewPrice(variant.Price, change, decimals));
        // The first refused item ends the check before anything has been written.
        if (!ok)
            return "The new price of \"" + item.Name +
                   "\" would be negative or not a number; no price was changed.";
    }
    for (const std::string& id : itemIds) {
        auto found = catalog.Items.find(id);
        if (found == catalog.Items.end()) continue;
        MXItem& item = found->second;
        // The double result is narrowed to float for storage.
        item.Price = float(NewPrice(item.Price, change, decimals));
        if (change.variants)
            for (auto& [variantId, variant] : item.Variants)
                variant.Price = float(NewPrice(variant.Price, change, decimals));
    }
    return {};
}

namespace {

// Builds the new category list of every known item and files them all in one FileItems call. An ID
// listed twice is edited once from the same original list.
template <class Edit>
void Refile(MXCatalog& catalog, const std::vector<std::string>& itemIds, Edit edit) {
    std::map<std::string, std::vector<std::string>> filing;
    for (const std::string& id : itemIds) {
        auto found = catalog.Items.find(id);
        if (found == catalog.Items.end()) continue;
        std::vector<std::string> categories = found->second.CategoryIDs;
        edit(categories);
        filing[id] = std::move(categories);
    }
    FileItems(catalog, filing);
}

}  // namespace

void AddItemsToCategory(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                        const std::string& categoryId) {
    // An unknown category leaves everything unchanged, so no item is filed into a category that
    // does not exist.
    if (catalog.Categories.count(categoryId) == 0) return;
    Refile(catalog, itemIds, [&](std::vector<std::string>& ids) { AddSorted(ids, categoryId); });
}

void RemoveItemsFromCategory(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                             const std::string& categoryId) {
    // No existence check is needed here: removing an absent category ID from a list changes
    // nothing.
    Refile(catalog, itemIds, [&](std::vector<std::string>& ids) { EraseFirst(ids, categoryId); });
}

std::string DuplicateItem(MXCatalog& catalog, const std::string& itemId) {
    auto found = catalog.Items.find(itemId);
    if (found == catalog.Items.end()) return {};
    MXItem copy = found->second;
    // The index holds the catalog as it was before the copy, so the original's SKUs and name count
    // as taken.
    const RecordNames names(catalog);
    // One suffix for the item's SKU and all its variants' SKUs, the first that none of them holds.
    std::string suffix;
    // The suffix starts at "-2" and counts up until the item's SKU and every variant SKU with that
    // suffix are all free. For example, if "A-2" is held, "-3" is tried for all of them.
    for (int n = 2;; ++n) {
        suffix = "-" + std::to_string(n);
        bool free = !names.SkuHolder(copy.SKU + suffix, nullptr);
        for (const auto& [variantId, variant] : copy.Variants)
            free = free && !names.SkuHolder(variant.SKU + suffix, nullptr);
        if (free) break;
    }
    copy.SKU += suffix;
    const std::string name = copy.Name;
    copy.Name = name + " (copy)";
    // Names are compared through NameKey, so any letter case of a held name counts as taken. The
    // empty self reference means every holder counts.
    for (int n = 2; names.NameHolder(copy.Name, {}); ++n)
        copy.Name = name + " (copy " + std::to_string(n) + ")";
    copy.ID = NewRecordId(catalog.Items);
    std::vector<std::string> taken;
    std::map<std::string, MXVariant> variants;
    for (auto& [variantId, variant] : copy.Variants) {
        // Variant IDs already handed out in this loop are passed as taken, because they are not
        // yet in the catalog.
        variant.ID = NewVariantId(catalog, taken);
        variant.SKU += suffix;
        taken.push_back(variant.ID);
        // The variants are stored again under their new IDs, since the map keys were the old ones.
        variants[variant.ID] = variant;
    }
    copy.Variants = std::move(variants);
    const std::vector<std::string> categories = copy.CategoryIDs;
    // The copy enters the catalog with no categories, then FileItem sets them on both sides. The
    // insert must come first because FileItems writes through catalog.Items.
    copy.CategoryIDs.clear();
    const std::string id = copy.ID;
    catalog.Items[id] = std::move(copy);
    FileItem(catalog, id, categories);
    return id;
}

void RemoveItems(MXCatalog& catalog, const std::vector<std::string>& itemIds) {
    // Every occurrence of a removed ID is erased from each category's list before the items
    // themselves are dropped; unknown IDs change nothing.
    const std::set<std::string> gone(itemIds.begin(), itemIds.end());
    for (auto& [key, category] : catalog.Categories)
        std::erase_if(category.ItemIDs, [&](const std::string& id) { return gone.count(id); });
    for (const std::string& id : itemIds) catalog.Items.erase(id);
}
