#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kalo/KaloValue.h"

// One table of variables by name: the globals, prepared or a run's own, and the array elements
// of a frame. Names are kept in ascending byte order (C string order), compared
// exactly (case matters here; the lexer and the host upper-case names). An entry's address stays
// the same until the entry is erased, so the evaluator may remember where it found a variable.
//
// The order serves SORT's prefix walk; a name is found through an index beside it (open
// addressing on a hash of the whole name). Array elements are most of what scripts look up, and
// their names share long prefixes ("&CATPARENT::"), so a walk down the ordered tree compares
// that prefix again at every level.
class KaloVariableTable {
public:
    // Byte order, as std::less<> gives it, compared in line eight bytes at a time: names are
    // short, and array elements share long prefixes ("&ITEMNAME::").
    struct NameOrder {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            const size_t common = a.size() < b.size() ? a.size() : b.size();
            size_t i = 0;
            for (; i + 8 <= common; i += 8) {
                uint64_t x, y;
                std::memcpy(&x, a.data() + i, 8);
                std::memcpy(&y, b.data() + i, 8);
                if (x != y) return BigEndian(x) < BigEndian(y);
            }
            for (; i < common; ++i)
                if (a[i] != b[i])
                    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
            return a.size() < b.size();
        }
        static uint64_t BigEndian(uint64_t v) {
            if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
            return v;
        }
    };
    using Entries = std::map<std::string, KaloValue, NameOrder>;

    KaloValue* find(std::string_view name) { return find(name, Hash(name)); }
    const KaloValue* find(std::string_view name) const { return find(name, Hash(name)); }
    // The same, given the name's Hash(): one name is looked up in several tables.
    KaloValue* find(std::string_view name, uint64_t hash) {
        Entry* entry = lookup(name, hash);
        return entry ? &entry->second : nullptr;
    }
    const KaloValue* find(std::string_view name, uint64_t hash) const {
        const Entry* entry = lookup(name, hash);
        return entry ? &entry->second : nullptr;
    }
    static uint64_t Hash(std::string_view name) {
        constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        uint64_t hash = name.size() * kMultiplier;
        size_t i = 0;
        for (; i + 8 <= name.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, name.data() + i, 8);
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 29;
        }
        uint64_t tail = 0;
        for (size_t shift = 0; i < name.size(); ++i, shift += 8)
            tail |= uint64_t(static_cast<unsigned char>(name[i])) << shift;
        hash = (hash ^ tail) * kMultiplier;
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        return hash ^ (hash >> 33);
    }
    // Stores `value` under `name`, replacing what was there; returns the stored value.
    KaloValue* insert(std::string_view name, KaloValue value);
    bool erase(std::string_view name);
    void clear();

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entries& entries() const { return entries_; }
    // The first entry whose name is not below `name` (for walking the names with a prefix).
    Entries::const_iterator lowerBound(std::string_view name) const {
        return entries_.lower_bound(name);
    }

private:
    using Entry = Entries::value_type;

    // The index: a power-of-two number of slots, each empty or an entry of entries_, kept at
    // most half full; an entry sits at the first free slot from its name's Hash() on.
    Entry* lookup(std::string_view name, uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Entry* entry = slots_[at];
            if (!entry) return nullptr;
            if (Same(entry->first, name)) return entry;
        }
    }
    static bool Same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        size_t i = 0;
        for (; i + 8 <= a.size(); i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) return false;
        }
        for (; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    void index(Entry* entry, uint64_t hash);
    void unindex(const Entry* entry);

    Entries entries_;
    std::vector<Entry*> slots_;
};
