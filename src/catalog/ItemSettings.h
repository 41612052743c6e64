#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct MXItem;
struct MXVariant;

// The fields of an item and of a variant that can be read and changed by name (`marlix set
// --item`, `marlix show --item`), each with the check the item editor applies. Names are those
// of the MX… fields; adding one is one line in a table.
template <class Record>
struct RecordSetting {
    std::string key;
    std::function<std::string(const Record&)> get;
    // Stores `value`, or refuses it with the reason and changes nothing.
    std::function<bool(Record&, std::string_view value, std::string* error)> set;
};
using ItemSetting = RecordSetting<MXItem>;
using VariantSetting = RecordSetting<MXVariant>;

const std::vector<ItemSetting>& ItemSettings();
const std::vector<VariantSetting>& VariantSettings();

// The field named `key` (any case); nullptr when there is none.
const ItemSetting* FindItemSetting(std::string_view key);
const VariantSetting* FindVariantSetting(std::string_view key);
