#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kalo/KaloValue.h"

// One table of variables by name: the globals, prepared or a run's own, and the array elements
// of a frame. Names are kept in ascending byte order (C string order), compared
// exactly (case matters here; the lexer and the host upper-case names). An entry's address stays
// the same until the entry is erased, so the evaluator may remember where it found a variable.
//
// A name is found through a hash index (open addressing on a hash of the whole name); the order
// serves SORT's prefix walk alone and is put together when a walk asks for it, so storing an
// element costs no search for its place. Array elements are most of what scripts look up and
// store (a menu of every category on every page), and their names share long prefixes
// ("&CATPARENT::"), which an ordered search would compare again at every step.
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
    struct Entry {
        std::string first;  // the name
        KaloValue second;   // the value
        bool erased = false;
    };
    using Order = std::vector<Entry*>;

    KaloVariableTable() = default;
    KaloVariableTable(const KaloVariableTable&) = delete;
    KaloVariableTable& operator=(const KaloVariableTable&) = delete;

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
        // The last byte is added after the mixing, so that names that differ in it alone (the
        // elements 10 to 19 of an array, say) lie side by side and are read with few cache
        // misses.
        if (name.empty()) return 0;
        const uint64_t last = static_cast<unsigned char>(name.back());
        name.remove_suffix(1);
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
        return (hash ^ (hash >> 33)) + last;
    }
    // Stores `value` under `name`, replacing what was there; returns the stored value.
    KaloValue* insert(std::string_view name, KaloValue value);
    // The same for a name the caller has just failed to find.
    KaloValue* insertMissing(std::string_view name, KaloValue value) {
        return add(name, Hash(name), std::move(value));
    }
    bool erase(std::string_view name);
    void clear();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The entries in name order from the first whose name is not below `name`, up to end() (for
    // walking the names with a prefix). Safe on a table that several threads only read.
    Order::const_iterator lowerBound(std::string_view name) const;
    Order::const_iterator end() const { return order_.end(); }

private:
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
    KaloValue* add(std::string_view name, uint64_t hash, KaloValue value);
    void index(Entry* entry, uint64_t hash);
    void unindex(const Entry* entry);

    void putInOrder() const;

    std::deque<Entry> store_;  // entries and erased ones (with no name) awaiting reuse
    std::vector<Entry*> free_;
    size_t size_ = 0;
    std::vector<Entry*> slots_;
    // The entries in name order while ordered_; otherwise put in order at the next walk.
    mutable Order order_;
    mutable std::atomic<bool> ordered_{true};
    mutable std::mutex ordering_;
};
