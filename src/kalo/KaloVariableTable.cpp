#include "kalo/KaloVariableTable.h"

#include <algorithm>

KaloValue* KaloVariableTable::insert(std::string_view name, KaloValue value) {
    const uint64_t hash = Hash(name);
    if (Entry* entry = lookup(name, hash)) {
        entry->second = std::move(value);
        return &entry->second;
    }
    auto at = entries_.emplace(std::string(name), std::move(value)).first;
    index(&*at, hash);
    return &at->second;
}

bool KaloVariableTable::erase(std::string_view name) {
    const Entry* entry = lookup(name, Hash(name));
    if (!entry) return false;
    unindex(entry);
    entries_.erase(entries_.find(name));
    return true;
}

void KaloVariableTable::clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), nullptr);
}

void KaloVariableTable::index(Entry* entry, uint64_t hash) {
    if (entries_.size() * 2 > slots_.size()) {
        // Twice the room, every entry placed again.
        slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        const size_t mask = slots_.size() - 1;
        for (Entry& each : entries_) {
            size_t at = Hash(each.first) & mask;
            while (slots_[at]) at = (at + 1) & mask;
            slots_[at] = &each;
        }
        return;
    }
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at]) at = (at + 1) & mask;
    slots_[at] = entry;
}

void KaloVariableTable::unindex(const Entry* entry) {
    const size_t mask = slots_.size() - 1;
    size_t hole = Hash(entry->first) & mask;
    while (slots_[hole] != entry) hole = (hole + 1) & mask;
    // The entries after the hole that would be found through it move back into it.
    for (size_t at = (hole + 1) & mask; slots_[at]; at = (at + 1) & mask) {
        const size_t home = Hash(slots_[at]->first) & mask;
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots_[hole] = slots_[at];
            hole = at;
        }
    }
    slots_[hole] = nullptr;
}
