#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MXVariant.h"

class MXCatalog;
struct MXItem;
struct MXVariant;

// The catalog's editing rules. The item and category editors, the spreadsheet import and the
// command line all ask these, so they can never disagree.

// Trims blanks, tabs and line breaks at both ends.
std::string_view TrimBlanks(std::string_view text);

// Text as the catalog may store it, whoever gives it (editor, `set`, import). `info` ends an
// entry at CR or LF and reads a TAB in a multi-line text as a line break, and other control
// characters would reach every page: a TAB becomes a blank; in a multi-line text each line break
// (CR LF, CR or LF) becomes CR LF, in a one-line text each CR and LF a blank (callers that refuse
// line breaks look first); every other control character is removed.
std::string StorableText(std::string_view text, bool multiLine);

// Required fields, given as entered: an item needs SKU, name and price; a variant SKU, name,
// price and weight; a category its name. Blank-only texts count as empty.
bool ItemFieldsComplete(std::string_view sku, std::string_view name, std::string_view price);
bool VariantFieldsComplete(std::string_view sku, std::string_view name, std::string_view price,
                           std::string_view weight);
bool CategoryNameComplete(std::string_view name);

// A name as compared for uniqueness: upper-cased letter by letter (UTF-8, any script).
std::string NameKey(std::string_view name);

// An item (variant empty) or one of its variants.
struct RecordRef {
    std::string item;
    std::string variant;
    // A variant is known by its own ID, which is unique across the catalog.
    bool Is(const RecordRef& other) const {
        return variant.empty() ? other.variant.empty() && other.item == item
                               : other.variant == variant;
    }
};

// Every SKU and every name of the catalog's items and variants with the records holding them,
// so a uniqueness question costs one look-up. SKUs compare exactly, names in any case.
class RecordNames {
public:
    RecordNames() = default;
    explicit RecordNames(const MXCatalog& catalog);

    // Adds the item and its variants; Remove takes out exactly what Add put in.
    void Add(const MXItem& item);
    void Remove(const MXItem& item);

    // The first holder of `sku` other than `self` (nullptr: anyone); nullptr when there is none.
    const RecordRef* SkuHolder(const std::string& sku, const RecordRef* self) const;
    // The first item or variant of another item than `self.item` with `name`, in any case.
    const RecordRef* NameHolder(const std::string& name, const RecordRef& self) const;

private:
    using Index = std::unordered_map<std::string, std::vector<RecordRef>>;
    static void Erase(Index& index, const std::string& key, const RecordRef& ref);
    Index skus_, names_;
};

enum class ItemRule {
    Ok,
    FieldsMissing,  // SKU or name empty
    SkuInUse,       // another item or variant, or one of the item's own variants, holds the SKU
    NameInUse,      // another item or another item's variant has the name, in any case
};

// The item as it would be stored (ID empty for a new one) against `names`, an index of the
// catalog. Variants are not looked at: CheckVariant does that.
ItemRule CheckItem(const RecordNames& names, const MXItem& item);

// A variant of item `itemId` as it would be stored: fields complete and its SKU held by no other
// record of `names` and by no other entry of `siblings` (the item's variants as edited).
ItemRule CheckVariant(const RecordNames& names, const std::string& itemId, const MXVariant& variant,
                      const std::vector<const MXVariant*>& siblings);

// A new variant ID, unique across every item's variants and `working` (the variants of the item
// being edited).
std::string NewVariantId(const MXCatalog& catalog, const std::vector<std::string>& working);

// Files the item into exactly `categoryIds` (unknown IDs are ignored) and out of every other
// category, keeping each category's ItemIDs sorted and the item's CategoryIDs in step.
void FileItem(MXCatalog& catalog, const std::string& itemId,
              const std::vector<std::string>& categoryIds);
// FileItem for many items at once (item ID to its categories), in one pass over the categories.
void FileItems(MXCatalog& catalog, const std::map<std::string, std::vector<std::string>>& filing);

// The IDs of the items filed in no category, in the catalog's order: no category page links to
// them. The catalog's links must be built (RebuildLinks).
std::vector<std::string> ItemsInNoCategory(const MXCatalog& catalog);

// Removes the item and takes it out of every category.
void RemoveItem(MXCatalog& catalog, const std::string& itemId);

// The category and every category below it: none of these may become its parent.
std::vector<std::string> CategoryWithDescendants(const MXCatalog& catalog, const std::string& id);

// Whether category `parentId` (empty: none) may become the parent of category `id`: both are
// known, and the parent is neither the category nor one below it, which would make a cycle.
bool ParentAllowed(const MXCatalog& catalog, const std::string& id, const std::string& parentId);
// Makes `parentId` (empty: none) the parent of category `id`, keeping the Children lists in step.
// False, changing nothing, when ParentAllowed refuses it.
bool ReparentCategory(MXCatalog& catalog, const std::string& id, const std::string& parentId);

// Only a category without items and sub-categories may be removed.
bool CategoryRemovable(const MXCatalog& catalog, const std::string& id);
// Removes the category when CategoryRemovable allows it; false otherwise.
bool RemoveCategory(MXCatalog& catalog, const std::string& id);

// Natural order of names: runs of digits compare by their value, so "50 g" comes before
// "100 g"; the rest compares byte-wise.
bool NaturalLess(std::string_view a, std::string_view b);

// ID lists: sorted byte-wise without repeats.
void EraseFirst(std::vector<std::string>& ids, const std::string& id);
void SortUnique(std::vector<std::string>& ids);
void AddSorted(std::vector<std::string>& ids, const std::string& id);

// ---- Stock, sale prices, pictures ----

// An item may have this many pictures besides its main one.
inline constexpr int kMaxExtraPictures = 12;

// The data-folder file of an item's picture `number`: 1 is the main picture, i<ID>.jpg; 2 … 13
// are the extra ones, i<ID>-2.jpg … i<ID>-13.jpg, plain files beside it (Save As and generation
// copy only plain files, and the template's "i" skip letter covers them too).
std::string ItemPictureName(const std::string& itemId, int number = 1);
// The same file in the catalog's folder.
std::string ItemPicturePath(const MXCatalog& catalog, const std::string& itemId, int number = 1);

// Stock as entered: empty is not tracked, otherwise a whole number of 0 or more. False with the
// reason, leaving `stock` alone.
bool ReadStock(std::string_view text, int32_t& stock, std::string* error);
// The text an editor or export shows for a stock: empty when it is not tracked.
std::string StockText(int32_t stock);
// A compare-at price as entered: empty is none (0), otherwise a number of 0 or more.
bool ReadCompareAt(std::string_view text, float& price, std::string* error);

// How a refusal of one field of an item is told: "item 12, Stock: reason".
std::string ItemFieldProblem(const std::string& itemId, std::string_view field,
                             std::string_view why);

// An item or variant's availability in a store: tracked and none left, tracked and 1 … 5 left,
// or otherwise.
enum class Availability { InStock, LowStock, SoldOut };
inline constexpr int32_t kLowStockLimit = 5;
Availability StockAvailability(int32_t stock);
// The stock an item's availability is told from: its own, or for an item with variants that of
// its best-stocked variant (an untracked one counts as plenty).
int32_t ItemStoreStock(const MXItem& item);
// Drafts are kept in the catalog but never generated.
bool HasDrafts(const MXCatalog& catalog);
// Removes every draft item, as RemoveItem does: the store as it is generated.
void RemoveDrafts(MXCatalog& catalog);

// On sale: a compare-at price above the price.
inline bool OnSale(float price, float compareAt) {
    return compareAt > price;
}
