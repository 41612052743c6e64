/*
 * Defines the named settings through which an item or a variant is read and changed as text. Each
 * entry pairs a key with a getter that renders a member as text and a setter that parses and
 * checks a given text, then stores it or returns false with a reason in `error`. Templates build
 * entries from a pointer to member, so one template serves both MXItem and MXVariant. The setters
 * built here from Text, Lines, Decimal, Whole and Flag, and the QtySelect setter, assign only
 * after their checks pass. Lookup by key ignores case and returns the first match in table order.
 */
#include "ItemSettings.h"

#include <strings.h>

#include <charconv>

#include "BulkEdit.h"
#include "CatalogRules.h"
#include "CsvTable.h"
#include "MXItem.h"

namespace {

// Fills `error` only when the caller gave one and always returns false, so a setter can end with
// return Refuse(...).
bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Text with a CR or LF anywhere is refused before any other check; with `required`, a value that
// is empty after TrimBlanks is refused too.
template <class R>
RecordSetting<R> Text(const char* key, std::string R::*member, bool required = false) {
    return {key, [member](const R& r) { return r.*member; },
            [member, required](R& r, std::string_view value, std::string* error) {
                if (value.find_first_of("\r\n") != std::string_view::npos)
                    return Refuse(error, "line breaks are not allowed");
                std::string text(TrimBlanks(StorableText(value, false)));
                if (required && text.empty()) return Refuse(error, "must not be empty");
                r.*member = std::move(text);
                return true;
            }};
}

// Given with "\n" (or real line breaks), stored with CR LF.
template <class R>
RecordSetting<R> Lines(const char* key, std::string R::*member) {
    return {key, [member](const R& r) { return r.*member; },
            [member](R& r, std::string_view value, std::string*) {
                std::string text;
                for (size_t i = 0; i < value.size(); ++i) {
                    // A backslash followed by n becomes one line feed and the index skips the n,
                    // so "a\nb" typed as four characters gives a, LF, b; real line breaks pass
                    // through unchanged.
                    if (value.substr(i, 2) == "\\n") {
                        text += '\n';
                        ++i;
                    } else {
                        text += value[i];
                    }
                }
                r.*member = StorableText(text, true);
                return true;
            }};
}

template <class R>
RecordSetting<R> Decimal(const char* key, float R::*member) {
    return {key, [member](const R& r) { return ExactPriceText(r.*member, 0); },
            [member](R& r, std::string_view value, std::string* error) {
                float number = 0;
                std::string message;
                // The number is stored only when ReadDecimal accepts the text; its message becomes
                // the refusal.
                if (!ReadDecimal(value, ',', number, message)) return Refuse(error, message);
                r.*member = number;
                return true;
            }};
}

template <class R>
RecordSetting<R> Whole(const char* key, int32_t R::*member) {
    return {key, [member](const R& r) { return std::to_string(r.*member); },
            [member](R& r, std::string_view value, std::string* error) {
                const std::string_view text = TrimBlanks(value);
                int32_t number = 0;
                const auto [end, fault] =
                    std::from_chars(text.data(), text.data() + text.size(), number);
                // After trimming, "12" passes, while "12a" (parsing stops early), "+5" (from_chars
                // takes no plus), "-3" (negative) and "99999999999" (beyond int32) are all
                // refused.
                if (fault != std::errc() || end != text.data() + text.size() || number < 0)
                    return Refuse(error, "\"" + std::string(value) + "\" is not a whole number");
                r.*member = number;
                return true;
            }};
}

template <class R>
RecordSetting<R> Flag(const char* key, bool R::*member) {
    return {
        key, [member](const R& r) { return std::string(r.*member ? "true" : "false"); },
        [member](R& r, std::string_view value, std::string* error) {
            const std::string text(TrimBlanks(value));
            // Case is ignored: "Yes" or "TRUE" sets true, "no" or "False" sets false, and anything
            // else, an empty value included, is refused.
            if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "yes") == 0)
                r.*member = true;
            else if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "no") == 0)
                r.*member = false;
            else
                return Refuse(error, "true or false");
            return true;
        }};
}

template <class R>
RecordSetting<R> Stock() {
    return {"Stock", [](const R& r) { return StockText(r.Stock); },
            [](R& r, std::string_view value, std::string* error) {
                return ReadStock(value, r.Stock, error);
            }};
}

template <class R>
RecordSetting<R> CompareAt() {
    return {
        "CompareAtPrice",
        [](const R& r) { return r.CompareAtPrice > 0 ? ExactPriceText(r.CompareAtPrice, 0) : ""; },
        [](R& r, std::string_view value, std::string* error) {
            return ReadCompareAt(value, r.CompareAtPrice, error);
        }};
}

// Indexed by the QtySelect value, so 0, 1 and 2 name the three choices.
const char* const kQtyNames[] = {"hidden", "text", "select"};

const std::vector<ItemSetting> kItemSettings = {
    Text("SKU", &MXItem::SKU, true),
    Text("Name", &MXItem::Name, true),
    Decimal("Price", &MXItem::Price),
    CompareAt<MXItem>(),
    Stock<MXItem>(),
    Flag("Draft", &MXItem::Draft),
    Decimal("Weight", &MXItem::Weight),
    Decimal("FlatShip", &MXItem::FlatShip),
    Decimal("IntlFlatShip", &MXItem::IntlFlatShip),
    Decimal("FlatShipMore", &MXItem::FlatShipMore),
    Decimal("IntlFlatShipMore", &MXItem::IntlFlatShipMore),
    Flag("UseFlatShip", &MXItem::UseFlatShip),
    Flag("NonTaxable", &MXItem::NonTaxable),
    Whole("ItemCount", &MXItem::ItemCount),
    Whole("DefaultQty", &MXItem::DefaultQty),
    {"QtySelect",
     [](const MXItem& r) {
         // A stored value outside 0 to 2 is shown as its number, e.g. 5 gives "5".
         return r.QtySelect >= 0 && r.QtySelect <= 2 ? std::string(kQtyNames[r.QtySelect])
                                                     : std::to_string(r.QtySelect);
     },
     [](MXItem& r, std::string_view value, std::string* error) {
         // Matches the trimmed value against the three names ignoring case and stores the index,
         // e.g. "Select" stores 2.
         for (int8_t i = 0; i < 3; ++i)
             if (strcasecmp(std::string(TrimBlanks(value)).c_str(), kQtyNames[i]) == 0) {
                 r.QtySelect = i;
                 return true;
             }
         return Refuse(error, "hidden, text or select");
     }},
    Text("Keywords", &MXItem::Keywords),
    Text("ShortDesc", &MXItem::ShortDesc),
    Lines("LongDesc", &MXItem::LongDesc),
};

const std::vector<VariantSetting> kVariantSettings = {
    Text("SKU", &MXVariant::SKU, true),
    Text("Name", &MXVariant::Name, true),
    Decimal("Price", &MXVariant::Price),
    CompareAt<MXVariant>(),
    Stock<MXVariant>(),
    Decimal("Weight", &MXVariant::Weight),
};

template <class R>
const RecordSetting<R>* Find(const std::vector<RecordSetting<R>>& settings, std::string_view key) {
    // The length test comes first, so strncasecmp compares whole keys: "sku" finds SKU, but
    // "Weigh" does not match Weight.
    for (const RecordSetting<R>& setting : settings)
        if (setting.key.size() == key.size() &&
            strncasecmp(setting.key.c_str(), key.data(), key.size()) == 0)
            return &setting;
    return nullptr;
}

}  // namespace

// Returns the static table itself, so the reference stays valid for the life of the program.
const std::vector<ItemSetting>& ItemSettings() {
    return kItemSettings;
}

const std::vector<VariantSetting>& VariantSettings() {
    return kVariantSettings;
}

const ItemSetting* FindItemSetting(std::string_view key) {
    return Find(kItemSettings, key);
}

const VariantSetting* FindVariantSetting(std::string_view key) {
    return Find(kVariantSettings, key);
}
