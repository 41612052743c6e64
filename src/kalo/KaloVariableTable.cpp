#include "kalo/KaloVariableTable.h"

KaloValue* KaloVariableTable::find(std::string_view name) {
    auto at = entries_.find(name);
    return at == entries_.end() ? nullptr : &at->second;
}

const KaloValue* KaloVariableTable::find(std::string_view name) const {
    auto at = entries_.find(name);
    return at == entries_.end() ? nullptr : &at->second;
}

KaloValue* KaloVariableTable::insert(std::string_view name, KaloValue value) {
    // One walk down the tree finds the entry or where a new one goes.
    auto at = entries_.lower_bound(name);
    if (at == entries_.end() || at->first != name)
        at = entries_.emplace_hint(at, std::string(name), std::move(value));
    else
        at->second = std::move(value);
    return &at->second;
}

bool KaloVariableTable::erase(std::string_view name) {
    auto at = entries_.find(name);
    if (at == entries_.end()) return false;
    entries_.erase(at);
    return true;
}
