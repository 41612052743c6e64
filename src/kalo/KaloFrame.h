#pragma once

#include <algorithm>
#include <vector>

#include "kalo/KaloValue.h"
#include "kalo/KaloVariableTable.h"

// The variables of a program's top level or of one call. The evaluator numbers every plain
// variable name of a program once (see KaloEvaluator's name ids), so a plain variable is one
// array access away; array elements and the few other names made at run time are kept by name,
// in order, for SORT's prefix walk. A frame is made room for once and then cleared and reused by
// call after call, so a call allocates nothing. An entry's address stays the same until it is
// erased or the frame is cleared.
class KaloFrame {
public:
    explicit KaloFrame(size_t names) : slots_(names, Empty()) {}

    KaloValue* find(int id) {
        KaloValue& slot = slots_[id];
        return slot.flags() == 0 ? &slot : nullptr;
    }
    KaloValue* insert(int id, KaloValue value) {
        KaloValue& slot = slots_[id];
        if (slot.flags() != 0) live_.push_back(id);
        slot = std::move(value);
        slot.clearFlags();
        return &slot;
    }
    void insertNumber(int id, float number) {
        KaloValue& slot = slots_[id];
        if (slot.flags() != 0) live_.push_back(id);
        if (slot.isText()) slot = KaloValue();
        slot.setNumber(number);
        slot.setType(KaloValue::kFloat);
    }
    bool erase(int id) {
        KaloValue& slot = slots_[id];
        if (slot.flags() != 0) return false;
        slot = Empty();
        live_.erase(std::find(live_.begin(), live_.end(), id));
        return true;
    }
    // Array elements and any other name that has no id.
    KaloVariableTable& named() { return named_; }
    void clear() {
        for (int id : live_) {
            KaloValue& slot = slots_[id];
            if (slot.isText())
                slot = Empty();  // lets the text go
            else
                slot.setFlags(KaloValue::kAbsent);
        }
        live_.clear();
        if (!named_.empty()) named_.clear();
    }

private:
    static KaloValue Empty() {
        KaloValue empty;
        empty.setFlags(KaloValue::kAbsent);
        return empty;
    }

    std::vector<KaloValue> slots_;  // by name id; an empty one is marked absent
    std::vector<int> live_;         // the ids present, to clear them
    KaloVariableTable named_;
};
