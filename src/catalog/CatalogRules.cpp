/*
 * Holds the catalog's rules for text, uniqueness and structure. Text is trimmed and made storable,
 * and names get a case-folded key (NameKey) for comparison. RecordNames indexes every item's and
 * variant's SKU and name key; CheckItem and CheckVariant ask it who already holds a value,
 * skipping the record being edited. Filing keeps two sides in step: an item's CategoryIDs and each
 * category's sorted ItemIDs always change together in FileItems. Category moves walk up the parent
 * chain to refuse cycles. The rest parses stock and compare-at text, orders names naturally, names
 * item pictures and handles drafts.
 */
#include "CatalogRules.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "MXCatalog.h"
#include "RecordId.h"

// Only space, tab, CR and LF count as blanks. The answer is a view into the caller's text, and an
// all-blank text gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// In multi-line text each CR, LF or CRLF becomes one CRLF, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
// Otherwise tab, CR and LF become spaces. Other control bytes and DEL are dropped, while bytes of
// 0x80 and above pass, keeping UTF-8.
std::string StorableText(std::string_view text, bool multiLine) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\r' || c == '\n') && multiLine) {
            // A CRLF pair is consumed as one break, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\t' || c == '\r' || c == '\n') {
            out += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
    return out;
}

// The price is only checked for being non-blank here; it is not parsed.
bool ItemFieldsComplete(std::string_view sku, std::string_view name, std::string_view price) {
    return !TrimBlanks(sku).empty() && !TrimBlanks(name).empty() && !TrimBlanks(price).empty();
}

bool VariantFieldsComplete(std::string_view sku, std::string_view name, std::string_view price,
                           std::string_view weight) {
    return ItemFieldsComplete(sku, name, price) && !TrimBlanks(weight).empty();
}

bool CategoryNameComplete(std::string_view name) {
    return !TrimBlanks(name).empty();
}

namespace {

// Decodes the UTF-8 sequence at `at` and moves past it; false, moving nothing, when no valid
// sequence starts there.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Lead bytes C2 to DF start two-byte sequences, E0 to EF three and F0 to F4 four. Continuation
    // bytes, C0, C1 and F5 upwards are refused.
    const int extra = lead >= 0xC2 && lead < 0xE0   ? 1
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                                                    : 0;
    // The sequence must end inside the text: at + extra must be a valid index.
    if (extra == 0 || at + extra >= text.size()) return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    at += extra + 1;
    code = value;
    return true;
}

// Writes one to four bytes by range, the reverse of DecodeUtf8's bit layout.
void EncodeUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The C.UTF-8 locale knows every script's case mapping whatever the user's locale says.
locale_t CaseLocale() {
    // The static local means newlocale runs only once. If C.UTF-8 cannot be made, the locale is
    // null and NameKey leaves non-ASCII letters unchanged.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

}  // namespace

// ASCII a to z are uppercased directly and other code points through towupper_l, so "café" and
// "CAFÉ" get the same key. Invalid bytes pass unchanged, so the key never drops input.
std::string NameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    const locale_t locale = CaseLocale();
    for (size_t at = 0; at < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[at]);
        if (lead < 0x80) {
            key += static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - 32 : lead);
            ++at;
            continue;
        }
        char32_t code = 0;
        if (!DecodeUtf8(name, at, code)) {
            key += static_cast<char>(lead);  // not UTF-8: kept as it is
            ++at;
            continue;
        }
        EncodeUtf8(
            locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale)) : code,
            key);
    }
    return key;
}

RecordNames::RecordNames(const MXCatalog& catalog) {
    // Room for about one item and one variant per item, in each index.
    skus_.reserve(catalog.Items.size() * 2);
    names_.reserve(catalog.Items.size() * 2);
    for (const auto& [id, item] : catalog.Items) Add(item);
}

// The item is filed under an empty variant ID and each variant under its own. A key may have
// several holders, so duplicates already in the catalog stay visible.
void RecordNames::Add(const MXItem& item) {
    skus_[item.SKU].push_back({item.ID, {}});
    names_[NameKey(item.Name)].push_back({item.ID, {}});
    for (const auto& [variantId, variant] : item.Variants) {
        skus_[variant.SKU].push_back({item.ID, variantId});
        names_[NameKey(variant.Name)].push_back({item.ID, variantId});
    }
}

// Only the first matching reference goes. An emptied key is erased, so later lookups miss it
// instead of finding an empty list.
void RecordNames::Erase(Index& index, const std::string& key, const RecordRef& ref) {
    auto found = index.find(key);
    if (found == index.end()) return;
    auto& refs = found->second;
    auto at = std::find_if(refs.begin(), refs.end(), [&](const RecordRef& r) {
        return r.item == ref.item && r.variant == ref.variant;
    });
    if (at != refs.end()) refs.erase(at);
    if (refs.empty()) index.erase(found);
}

// The keys are recomputed from the item's current SKU and name, so this must be given the item as
// it was when added.
void RecordNames::Remove(const MXItem& item) {
    Erase(skus_, item.SKU, {item.ID, {}});
    Erase(names_, NameKey(item.Name), {item.ID, {}});
    for (const auto& [variantId, variant] : item.Variants) {
        Erase(skus_, variant.SKU, {item.ID, variantId});
        Erase(names_, NameKey(variant.Name), {item.ID, variantId});
    }
}

// SKUs match exactly, with case counting. Without self the first holder answers; with self, the
// first holder that is not self.
const RecordRef* RecordNames::SkuHolder(const std::string& sku, const RecordRef* self) const {
    auto found = skus_.find(sku);
    if (found == skus_.end()) return nullptr;
    for (const RecordRef& ref : found->second)
        if (!self || !self->Is(ref)) return &ref;
    return nullptr;
}

// Names match by NameKey. Every reference of the same item is skipped, so an item's own variants
// sharing its name never count; an empty self.item lets any holder count.
const RecordRef* RecordNames::NameHolder(const std::string& name, const RecordRef& self) const {
    auto found = names_.find(NameKey(name));
    if (found == names_.end()) return nullptr;
    for (const RecordRef& ref : found->second)
        if (ref.item != self.item) return &ref;
    return nullptr;
}

ItemRule CheckItem(const RecordNames& names, const MXItem& item) {
    if (TrimBlanks(item.SKU).empty() || TrimBlanks(item.Name).empty())
        return ItemRule::FieldsMissing;
    const RecordRef self{item.ID, {}};
    // The item's own variants as stored in `names` count, but only under another ID than its
    // own; a variant being edited is checked by CheckVariant.
    if (names.SkuHolder(item.SKU, &self)) return ItemRule::SkuInUse;
    // The item's variants are checked as passed, which may differ from those in the index.
    for (const auto& [variantId, variant] : item.Variants)
        if (variant.SKU == item.SKU) return ItemRule::SkuInUse;
    // The name is checked last, so a record with a taken SKU and a taken name reports SkuInUse.
    if (names.NameHolder(item.Name, self)) return ItemRule::NameInUse;
    return ItemRule::Ok;
}

// Only SKUs must be unique for variants; their names are not checked against other records.
ItemRule CheckVariant(const RecordNames& names, const std::string& itemId, const MXVariant& variant,
                      const std::vector<const MXVariant*>& siblings) {
    if (TrimBlanks(variant.SKU).empty() || TrimBlanks(variant.Name).empty())
        return ItemRule::FieldsMissing;
    // A new variant (no ID yet) is nobody in the index.
    const RecordRef self{itemId, variant.ID};
    if (names.SkuHolder(variant.SKU, variant.ID.empty() ? nullptr : &self))
        return ItemRule::SkuInUse;
    // Siblings are the other variants being edited with it; one with the same ID is the variant
    // itself.
    for (const MXVariant* other : siblings)
        if (other->ID != variant.ID && other->SKU == variant.SKU) return ItemRule::SkuInUse;
    return ItemRule::Ok;
}

// Variant IDs are unique across the whole catalog, not per item. `working` adds IDs handed out but
// not yet stored.
std::string NewVariantId(const MXCatalog& catalog, const std::vector<std::string>& working) {
    std::set<std::string> taken(working.begin(), working.end());
    for (const auto& [itemId, item] : catalog.Items)
        for (const auto& [variantId, variant] : item.Variants) taken.insert(variantId);
    return NewRecordId(taken);
}

// Only the first occurrence is removed, which is enough because SortUnique keeps the lists free of
// repeats.
void EraseFirst(std::vector<std::string>& ids, const std::string& id) {
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end()) ids.erase(found);
}

void SortUnique(std::vector<std::string>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The list is re-sorted on every add, so adding an ID already there leaves it unchanged.
void AddSorted(std::vector<std::string>& ids, const std::string& id) {
    ids.push_back(id);
    SortUnique(ids);
}

void FileItem(MXCatalog& catalog, const std::string& itemId,
              const std::vector<std::string>& categoryIds) {
    FileItems(catalog, {{itemId, categoryIds}});
}

void FileItems(MXCatalog& catalog, const std::map<std::string, std::vector<std::string>>& filing) {
    // Each listed item loses all its categories first, so any category missing from its new list
    // drops it.
    for (const auto& [itemId, categoryIds] : filing) catalog.Items[itemId].CategoryIDs.clear();
    for (auto& [categoryId, category] : catalog.Categories) {
        std::vector<std::string>& ids = category.ItemIDs;
        // Every filed item leaves, then those filed here come back; the list ends up sorted.
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](const std::string& id) { return filing.count(id) != 0; }),
                  ids.end());
        for (const auto& [itemId, categoryIds] : filing) {
            // Category IDs that name no existing category are ignored, since only existing
            // categories are walked.
            if (std::find(categoryIds.begin(), categoryIds.end(), categoryId) == categoryIds.end())
                continue;
            ids.push_back(itemId);
            // An item's CategoryIDs are rebuilt in the order the catalog iterates its categories.
            catalog.Items[itemId].CategoryIDs.push_back(categoryId);
        }
        SortUnique(ids);
    }
}

void RemoveItem(MXCatalog& catalog, const std::string& itemId) {
    // One erase per category is enough while each ItemIDs list holds an ID once.
    for (auto& [key, category] : catalog.Categories) EraseFirst(category.ItemIDs, itemId);
    catalog.Items.erase(itemId);
}

std::vector<std::string> CategoryWithDescendants(const MXCatalog& catalog, const std::string& id) {
    // The answer starts with the ID itself, even for an unknown category, and grows breadth-first.
    // The membership check keeps a cycle in Children from looping forever.
    std::vector<std::string> found{id};
    for (size_t at = 0; at < found.size(); ++at) {
        auto category = catalog.Categories.find(found[at]);
        if (category == catalog.Categories.end()) continue;
        for (const std::string& child : category->second.Children)
            if (std::find(found.begin(), found.end(), child) == found.end()) found.push_back(child);
    }
    return found;
}

bool NaturalLess(std::string_view a, std::string_view b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared as numbers, so "a9" sorts before "a10". "a007" and "a7" compare
        // equal here and the comparison moves on.
        if (digit(a[i]) && digit(b[j])) {
            // Leading zeros do not count; then the longer run is the larger number.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && digit(a[endA])) ++endA;
            while (endB < b.size() && digit(b[endB])) ++endB;
            if (endA - i != endB - j) return endA - i < endB - j;
            if (const int order = a.substr(i, endA - i).compare(b.substr(j, endB - j)); order != 0)
                return order < 0;
            i = endA;
            j = endB;
        } else {
            // Outside digit runs, bytes compare by unsigned value, so case counts and 'Z' sorts
            // before 'a'.
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // When one side runs out, the one with less left is smaller: "ab" < "abc", and equal texts
    // give false both ways.
    return a.size() - i < b.size() - j;
}

bool ParentAllowed(const MXCatalog& catalog, const std::string& id, const std::string& parentId) {
    if (catalog.Categories.count(id) == 0) return false;
    // An empty parent means the top level, which is always allowed for a known category.
    if (parentId.empty()) return true;
    if (catalog.Categories.count(parentId) == 0) return false;
    // Walking up from the new parent must never meet the category itself.
    std::set<std::string> seen;
    // The seen set stops the walk on a cycle already in the data. For example, with C under B and
    // B under A, moving A under C walks C, B, A and refuses.
    for (std::string at = parentId; !at.empty() && seen.insert(at).second;) {
        if (at == id) return false;
        auto up = catalog.Categories.find(at);
        if (up == catalog.Categories.end()) break;
        at = up->second.Parent;
    }
    return true;
}

bool ReparentCategory(MXCatalog& catalog, const std::string& id, const std::string& parentId) {
    if (!ParentAllowed(catalog, id, parentId)) return false;
    MXCategory& record = catalog.Categories.at(id);
    // The category leaves its old parent's Children before being added, sorted, to the new
    // parent's Children, so the two sides of the link stay in step.
    if (auto old = catalog.Categories.find(record.Parent);
        !record.Parent.empty() && old != catalog.Categories.end())
        EraseFirst(old->second.Children, id);
    record.Parent = parentId;
    if (!parentId.empty()) AddSorted(catalog.Categories[parentId].Children, id);
    return true;
}

// Only a category with no items and no child categories can be removed, so removal never orphans
// anything.
bool CategoryRemovable(const MXCatalog& catalog, const std::string& id) {
    auto found = catalog.Categories.find(id);
    return found != catalog.Categories.end() && found->second.ItemIDs.empty() &&
           found->second.Children.empty();
}

bool RemoveCategory(MXCatalog& catalog, const std::string& id) {
    if (!CategoryRemovable(catalog, id)) return false;
    // Every category's Children list is cleaned, not only the recorded parent's.
    for (auto& [key, other] : catalog.Categories) EraseFirst(other.Children, id);
    catalog.Categories.erase(id);
    return true;
}

std::vector<std::string> ItemsInNoCategory(const MXCatalog& catalog) {
    std::vector<std::string> ids;
    for (const auto& [id, item] : catalog.Items)
        if (item.CategoryIDs.empty()) ids.push_back(id);
    return ids;
}

std::string ItemPictureName(const std::string& itemId, int number) {
    // Picture 1, or any lower number, is "i<ID>.jpg"; picture 2 is "i<ID>-2.jpg".
    return "i" + itemId + (number > 1 ? "-" + std::to_string(number) : std::string()) + ".jpg";
}

std::string ItemPicturePath(const MXCatalog& catalog, const std::string& itemId, int number) {
    return catalog.CatalogFolder + "/data/" + ItemPictureName(itemId, number);
}

bool ReadStock(std::string_view text, int32_t& stock, std::string* error) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
        // Blank text means the stock is not tracked.
        stock = kStockNotTracked;
        return true;
    }
    int32_t value = 0;
    const auto [stop, failure] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole trimmed text must be a number. A negative number, a '+' sign, trailing characters
    // and values beyond int32 are all refused.
    if (failure == std::errc() && stop == trimmed.data() + trimmed.size() && value >= 0) {
        stock = value;
        return true;
    }
    if (error)
        *error = "\"" + std::string(text) + "\" is not a whole number of 0 or more (empty: not " +
                 "tracked)";
    return false;
}

std::string StockText(int32_t stock) {
    return stock < 0 ? std::string() : std::to_string(stock);
}

bool ReadCompareAt(std::string_view text, float& price, std::string* error) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
        price = 0;
        return true;
    }
    double value = 0;
    // The fixed format refuses exponents, so "1e3" stops at 'e' and fails. Negative and non-finite
    // values are refused; blank text means no compare-at price (0).
    const auto [stop, failure] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(),
                                                 value, std::chars_format::fixed);
    if (failure == std::errc() && stop == trimmed.data() + trimmed.size() && value >= 0 &&
        std::isfinite(value)) {
        price = static_cast<float>(value);
        return true;
    }
    if (error) *error = "\"" + std::string(text) + "\" is not a price";
    return false;
}

std::string ItemFieldProblem(const std::string& itemId, std::string_view field,
                             std::string_view why) {
    return "item " + itemId + ", " + std::string(field) + ": " + std::string(why);
}

Availability StockAvailability(int32_t stock) {
    // Zero is sold out and 1 to kLowStockLimit is low. Anything higher, or negative (not tracked),
    // counts as in stock.
    if (stock == 0) return Availability::SoldOut;
    if (stock > 0 && stock <= kLowStockLimit) return Availability::LowStock;
    return Availability::InStock;
}

bool HasDrafts(const MXCatalog& catalog) {
    return std::any_of(catalog.Items.begin(), catalog.Items.end(),
                       [](const auto& entry) { return entry.second.Draft; });
}

void RemoveDrafts(MXCatalog& catalog) {
    // The drafts are collected first so that erasing items does not disturb the walk over
    // catalog.Items.
    std::set<std::string> drafts;
    for (const auto& [id, item] : catalog.Items)
        if (item.Draft) drafts.insert(id);
    if (drafts.empty()) return;
    for (auto& [key, category] : catalog.Categories)
        category.ItemIDs.erase(
            std::remove_if(category.ItemIDs.begin(), category.ItemIDs.end(),
                           [&](const std::string& id) { return drafts.count(id) != 0; }),
            category.ItemIDs.end());
    for (const std::string& id : drafts) catalog.Items.erase(id);
}

int32_t ItemStoreStock(const MXItem& item) {
    // An item with variants shows the largest variant stock; variants with 0 and 3 give 3.
    if (item.Variants.empty()) return item.Stock;
    int32_t best = 0;
    for (const auto& [id, variant] : item.Variants) {
        // One variant with a negative (untracked) stock makes the whole item untracked.
        if (variant.Stock < 0) return kStockNotTracked;
        best = std::max(best, variant.Stock);
    }
    return best;
}
