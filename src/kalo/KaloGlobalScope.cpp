/*
 * Resolves run globals through two tables: a read looks in the run's layer first and then in the
 * prepared base unless the name is hidden, a write to a base variable first copies it into the
 * layer, and erasing a base name hides it. Each change to where a name resolves bumps the shared
 * generation.
 */
#include "kalo/KaloGlobalScope.h"

KaloValue* KaloGlobalScope::find(std::string_view name, bool& readOnly) {
    readOnly = false;
    const uint64_t hash = KaloVariableTable::Hash(name);
    if (KaloValue* mine = layer_.find(name, hash)) return mine;
    if (!base_ || hidden(name)) return nullptr;
    readOnly = true;
    // Handed out read-only: callers write through findWritable.
    return const_cast<KaloValue*>(base_->table().find(name, hash));
}

KaloValue* KaloGlobalScope::findWritable(std::string_view name) {
    bool readOnly;
    KaloValue* found = find(name, readOnly);
    if (!found || !readOnly) return found;
    return insert(name, *found);
}

KaloValue* KaloGlobalScope::insert(std::string_view name, KaloValue value) {
    ++generation_;
    return layer_.insert(name, std::move(value));
}

bool KaloGlobalScope::erase(std::string_view name) {
    // The base is checked before the layer erase because a name in both places must also be
    // hidden, or the base copy would show through.
    bool inBase = base_ && !hidden(name) && findInBase(name);
    bool inLayer = layer_.erase(name);
    if (inBase) hidden_.emplace(name);
    if (inBase || inLayer) ++generation_;
    return inBase || inLayer;
}

void KaloGlobalScope::reset() {
    layer_.clear();
    hidden_.clear();
    ++generation_;
}
