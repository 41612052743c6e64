#include "kalo/KaloVariableTable.h"

#include <algorithm>

KaloValue* KaloVariableTable::insert(std::string_view name, KaloValue value) {
    const uint64_t hash = Hash(name);
    if (Entry* entry = lookup(name, hash)) {
        entry->second = std::move(value);
        return &entry->second;
    }
    return add(name, hash, std::move(value));
}

KaloValue* KaloVariableTable::add(std::string_view name, uint64_t hash, KaloValue value) {
    Entry* entry;
    if (free_.empty()) {
        entry = &store_.emplace_back(Entry{std::string(name), std::move(value)});
    } else {
        entry = free_.back();
        free_.pop_back();
        entry->first.assign(name);
        entry->second = std::move(value);
        entry->erased = false;
    }
    ++size_;
    // Names stored in ascending order (SORT's results count up) keep the order as it is.
    if (ordered_.load(std::memory_order_relaxed)) {
        if (order_.empty() || NameOrder()(order_.back()->first, entry->first))
            order_.push_back(entry);
        else
            ordered_.store(false, std::memory_order_relaxed);
    }
    index(entry, hash);
    return &entry->second;
}

bool KaloVariableTable::erase(std::string_view name) {
    Entry* entry = lookup(name, Hash(name));
    if (!entry) return false;
    unindex(entry);
    entry->first.clear();
    entry->second = KaloValue();
    entry->erased = true;
    free_.push_back(entry);
    --size_;
    ordered_.store(false, std::memory_order_relaxed);
    return true;
}

void KaloVariableTable::clear() {
    store_.clear();
    free_.clear();
    size_ = 0;
    order_.clear();
    ordered_.store(true, std::memory_order_relaxed);
    std::fill(slots_.begin(), slots_.end(), nullptr);
}

KaloVariableTable::Order::const_iterator KaloVariableTable::lowerBound(
    std::string_view name) const {
    if (!ordered_.load(std::memory_order_acquire)) putInOrder();
    return std::lower_bound(
        order_.begin(), order_.end(), name,
        [](const Entry* entry, std::string_view key) { return NameOrder()(entry->first, key); });
}

namespace {

// The eight bytes of `name` from `offset` on as a number that orders as they do (zeros past the
// end, so that a name comes before the longer ones it begins).
uint64_t BytesAt(std::string_view name, size_t offset) {
    uint64_t bytes = 0;
    for (size_t i = offset; i < offset + 8; ++i)
        bytes = (bytes << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return bytes;
}

}  // namespace

void KaloVariableTable::putInOrder() const {
    // Prepared globals are shared by runs on several threads: one of them orders them.
    std::lock_guard<std::mutex> lock(ordering_);
    if (ordered_.load(std::memory_order_relaxed)) return;
    // Names share long prefixes ("&A::"): they are sorted by the eight bytes after the prefix
    // all of them share, read once, and compared whole only where those are the same.
    struct Keyed {
        uint64_t bytes;
        Entry* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_);
    size_t common = std::string::npos;
    for (const Entry& entry : store_) {
        if (entry.erased) continue;
        if (keyed.empty()) {
            common = entry.first.size();
        } else {
            const std::string& first = keyed.front().entry->first;
            common = std::mismatch(first.begin(), first.begin() + std::min(common, first.size()),
                                   entry.first.begin(), entry.first.end())
                         .first -
                     first.begin();
        }
        keyed.push_back({0, const_cast<Entry*>(&entry)});
    }
    for (Keyed& each : keyed) each.bytes = BytesAt(each.entry->first, common);
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.bytes != b.bytes) return a.bytes < b.bytes;
        return NameOrder()(a.entry->first, b.entry->first);
    });
    order_.clear();
    order_.reserve(keyed.size());
    for (const Keyed& each : keyed) order_.push_back(each.entry);
    ordered_.store(true, std::memory_order_release);
}

void KaloVariableTable::index(Entry* entry, uint64_t hash) {
    if (size_ * 2 > slots_.size()) {
        // Twice the room, every entry placed again.
        slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        const size_t mask = slots_.size() - 1;
        for (Entry& each : store_) {
            if (each.erased) continue;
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
