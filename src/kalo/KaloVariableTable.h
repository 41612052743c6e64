#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "kalo/KaloValue.h"

// One table of variables by name: the globals, prepared or a run's own, and the array elements
// of a frame. Names are kept in ascending byte order (C string order), compared
// exactly (case matters here; the lexer and the host upper-case names). An entry's address stays
// the same until the entry is erased, so the evaluator may remember where it found a variable.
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

    KaloValue* find(std::string_view name);
    const KaloValue* find(std::string_view name) const;
    // Stores `value` under `name`, replacing what was there; returns the stored value.
    KaloValue* insert(std::string_view name, KaloValue value);
    bool erase(std::string_view name);
    void clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entries& entries() const { return entries_; }
    // The first entry whose name is not below `name` (for walking the names with a prefix).
    Entries::const_iterator lowerBound(std::string_view name) const {
        return entries_.lower_bound(name);
    }

private:
    Entries entries_;
};
