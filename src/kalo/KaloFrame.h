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
    explicit KaloFrame(size_t names) : slots_(names) {}

    KaloValue* find(int id) {
        Slot& slot = slots_[id];
        return slot.present ? &slot.value : nullptr;
    }
    KaloValue* insert(int id, KaloValue value) {
        Slot& slot = slots_[id];
        if (!slot.present) {
            slot.present = true;
            live_.push_back(id);
        }
        slot.value = std::move(value);
        return &slot.value;
    }
    bool erase(int id) {
        Slot& slot = slots_[id];
        if (!slot.present) return false;
        slot.present = false;
        slot.value = KaloValue();
        live_.erase(std::find(live_.begin(), live_.end(), id));
        return true;
    }
    // Array elements and any other name that has no id.
    KaloVariableTable& named() { return named_; }
    void clear() {
        for (int id : live_) {
            slots_[id].present = false;
            slots_[id].value = KaloValue();
        }
        live_.clear();
        if (!named_.empty()) named_.clear();
    }

private:
    struct Slot {
        KaloValue value;
        bool present = false;
    };
    std::vector<Slot> slots_;  // by name id
    std::vector<int> live_;    // the ids present, to clear them
    KaloVariableTable named_;
};
